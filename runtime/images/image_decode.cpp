// runtime::decodeImage: the signature check that picks a decoder (PNG or JPEG; nothing else
// reaches one), and the side cap's wording shared by both decoders.
#include <cstring>
#include <new>

#include "runtime/images/image_codec.h"
#include "runtime/images/image_decoders.h"

namespace runtime {

namespace images {

std::string sideCapError(unsigned long width, unsigned long height) {
    if (width == 0 || height == 0) return "no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    if (width <= static_cast<unsigned long>(kMaxImageSide) && height <= static_cast<unsigned long>(kMaxImageSide)) return "";
    return std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than " + std::to_string(kMaxImageSide) +
           " x " + std::to_string(kMaxImageSide);
}

}  // namespace images

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kJpegSignature[3] = {0xff, 0xd8, 0xff};  // start of image, then a marker

bool startsWith(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

}  // namespace

bool decodeImage(const uint8_t* data, size_t size, engine::Texture& out, std::string& error) {
    if (!data || size == 0) {
        error = "not an image: no bytes";
        return false;
    }
    try {
        if (startsWith(data, size, kPngSignature, sizeof kPngSignature)) return images::decodePng(data, size, out, error);
        if (startsWith(data, size, kJpegSignature, sizeof kJpegSignature)) return images::decodeJpeg(data, size, out, error);
    } catch (const std::bad_alloc&) {
        error = "the picture does not fit in memory";
        return false;
    }
    error = "not an image: not a PNG or JPEG picture";
    return false;
}

}  // namespace runtime
