// Image files to engine::Texture and back, on stb_image and stb_image_write: PNG, JPEG and
// the other formats stb_image reads, always decoded to RGBA8. Bad bytes and pictures wider
// or taller than kMaxImageSide fail with an error saying why (and decode nothing: the size
// is read from the header before any pixel is). Writes PNG only. Does not touch the GPU
// and holds no state, so downloads on a worker thread may call it too (stb's failure text
// is the one shared piece: an error text may then name another call's reason).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace runtime {

inline constexpr int kMaxImageSide = 4096;  // pixels, width and height each

// Decodes an image file's bytes; false with `error` set ("not an image: ...", "4100 x 20
// pixels is larger than 4096 x 4096") and `out` untouched.
bool decodeImage(const uint8_t* data, size_t size, engine::Texture& out, std::string& error);
// Reads and decodes a file; the error names the file.
bool loadImageFile(const std::string& path, engine::Texture& out, std::string& error);

// PNG bytes of a picture (rows from the top); false when it is empty or encoding fails.
bool encodePng(const engine::Texture& picture, std::vector<uint8_t>& out);
// Writes a PNG file; false with `error` naming the file.
bool writePngFile(const std::string& path, const engine::Texture& picture, std::string& error);

}  // namespace runtime
