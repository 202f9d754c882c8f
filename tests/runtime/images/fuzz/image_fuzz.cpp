// libFuzzer target of the picture check and decoders (runtime::decodeImage): any bytes, no
// crash, no leak, no hang, and what comes back keeps its promises (sides within the cap, four
// bytes a pixel; nothing written on failure).
//   ./run fuzz [SECONDS]
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/images/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Texture picture;
    std::string error;
    if (runtime::decodeImage(data, size, picture, error)) {
        if (picture.width < 1 || picture.height < 1 || picture.width > runtime::kMaxImageSide ||
            picture.height > runtime::kMaxImageSide)
            std::abort();
        if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4) std::abort();
        if (!error.empty()) std::abort();
    } else {
        if (error.empty() || !picture.pixels.empty() || picture.width != 0) std::abort();
    }
    return 0;
}
