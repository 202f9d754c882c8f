// Image files to engine::Texture and back. Reads PNG (libpng) and JPEG (libjpeg-turbo) only,
// always decoded to RGBA8; the file's signature picks the decoder before either sees a byte,
// and anything else (PNM, HDR, GIF, BMP, ...) is refused as "not a PNG or JPEG picture". The
// width, height and channels are read from the header and checked against the caps below
// before any pixel is decoded. Damaged, truncated or oversized files fail with an error
// saying why; every decoder error ends there, without a leak, and leaves `out` untouched.
// Writes PNG only (stb_image_write: the game's own screenshots). Does not touch the GPU and
// holds no state, so downloads on a worker thread may call it at the same time as the main
// thread. Depends on libpng, libjpeg-turbo and stb_image_write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace runtime {

// The largest picture decoded, width and height each, in pixels. Pictures are decoded to four
// bytes a pixel, so one decode holds at most 64 MiB; the game's own textures and icons are
// 256 pixels a side at most, and 4096 is a texture side every GPU the game runs on takes.
inline constexpr int kMaxImageSide = 4096;
// Progressive JPEG scans decoded at most: each scan is a pass over the whole picture, and a
// few bytes can start a new one, so a hostile file could otherwise cost minutes. Encoders
// write about ten.
inline constexpr int kMaxJpegScans = 100;

// Decodes an image file's bytes; false with `error` set ("not a PNG or JPEG picture", "4100
// x 20 pixels is larger than 4096 x 4096", "damaged PNG image: ...") and `out` untouched.
bool decodeImage(const uint8_t* data, size_t size, engine::Texture& out, std::string& error);
// Reads and decodes a file; the error names the file.
bool loadImageFile(const std::string& path, engine::Texture& out, std::string& error);

// PNG bytes of a picture (rows from the top); false when it is empty or encoding fails.
bool encodePng(const engine::Texture& picture, std::vector<uint8_t>& out);
// Writes a PNG file; false with `error` naming the file.
bool writePngFile(const std::string& path, const engine::Texture& picture, std::string& error);

}  // namespace runtime
