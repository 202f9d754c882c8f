// The decoders behind runtime::decodeImage (image_decode.cpp), one per format. Each is called
// only with bytes whose signature is its own and whose header sides decodeImage has not yet
// seen: each reads its header, checks the caps of image_codec.h, then decodes. On failure
// they leave `out` untouched and set `error`; nothing leaks and nothing escapes.
// Depends on the engine's texture data; libpng and libjpeg-turbo decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/texture.h"

namespace runtime::images {

// "W x H pixels is larger than 4096 x 4096", or "" when the sides are within the cap.
std::string sideCapError(unsigned long width, unsigned long height);

bool decodePng(const uint8_t* data, size_t size, engine::Texture& out, std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, engine::Texture& out, std::string& error);

}  // namespace runtime::images
