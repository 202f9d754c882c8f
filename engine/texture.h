// A picture in memory: width by height pixels of RGBA8, rows from the top, four bytes a
// pixel (red, green, blue, alpha). Decoded from PNG and JPEG files or downloads by
// runtime/images/; the window's renderer uploads it to the GPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Texture {
    int width = 0;                // pixels
    int height = 0;               // pixels
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows from the top

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), x from the left and y from the top.
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace engine
