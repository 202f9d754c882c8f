// GL texture upload and the missing-picture checker.
#include "runtime/render/gl_texture.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cstring>

#include "runtime/render/gl.h"

namespace runtime {

// Flips the picture, sends it as level 0, then halves it on the CPU for each smaller level.
// `picture.pixels` must hold width x height x 4 bytes, as the row copies rely on it. The caller
// owns the name returned and gives it back through deleteTexture().
unsigned uploadTexture(const engine::Texture& picture, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = picture.width, h = picture.height;
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> level(picture.pixels.size());
    for (int y = 0; y < h; ++y)
        std::memcpy(&level[static_cast<size_t>(h - 1 - y) * row], &picture.pixels[static_cast<size_t>(y) * row], row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    int levels = 0;
    if (mipmaps) {
        // The smaller levels are made here rather than by glGenerateMipmap: a software
        // driver draws that with a blit shader it compiles on first use, which costs more
        // than a whole start of the game.
        std::vector<uint8_t> smaller;
        // Each side halves on its own and stops at 1, so 64 x 16 goes 32 x 8, 16 x 4, 8 x 2, 4 x
        // 1, 2 x 1, 1 x 1: six levels below the base.
        while (w > 1 || h > 1) {
            int sw = std::max(1, w / 2), sh = std::max(1, h / 2);
            smaller.resize(static_cast<size_t>(sw) * sh * 4);
            stbir_resize_uint8(level.data(), w, h, 0, smaller.data(), sw, sh, 0, 4);
            ++levels;
            glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, smaller.data());
            // The level just made becomes the source of the next, and the old source's memory is
            // reused for it.
            level.swap(smaller);
            w = sw;
            h = sh;
        }
    }
    // GL expects a far longer chain by default; without this limit a texture with only level 0
    // would be incomplete under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

engine::Texture checkerPicture() {
    engine::Texture t;
    t.width = t.height = 64;
    t.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares alternate by the parity of column plus row: pixel (8, 0) gives 1, black; (8,
            // 8) gives 2, magenta.
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &t.pixels[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return t;
}

void deleteTexture(unsigned id) {
    GLuint t = id;
    if (t) glDeleteTextures(1, &t);
}

}  // namespace runtime
