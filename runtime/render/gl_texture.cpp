// GL texture upload and the missing-picture checker.
#include "runtime/render/gl_texture.h"

#include <cstring>

#include "runtime/render/gl.h"

namespace runtime {

// Makes, fills and deletes GL textures. uploadTexture expects tightly packed RGBA rows, width x
// height x 4 bytes in all, and reverses their order in a copy: with height 4, row 0 lands in row
// 3. The id it returns belongs to the caller, who releases it through deleteTexture.
// checkerPicture builds its picture in the same layout, ready for the same upload.
unsigned uploadTexture(const engine::Texture& picture, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    size_t row = static_cast<size_t>(picture.width) * 4;
    std::vector<uint8_t> flipped(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(picture.height - 1 - y) * row], &picture.pixels[static_cast<size_t>(y) * row], row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // GL's default minifying filter reads mipmaps; a texture without them would be incomplete
        // until this is set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

engine::Texture checkerPicture() {
    engine::Texture t;
    t.width = t.height = 64;
    t.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixel (8, 0) gives 1 + 0, odd, so black; (8, 8) gives 2, so magenta.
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
