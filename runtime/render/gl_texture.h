// Pictures to GL textures: RGBA8 upload with mipmaps (repeat wrap, bilinear from the
// nearest mipmap level; the smaller levels made on the CPU with stb_image_resize, as GL
// drivers that draw in software compile a shader for glGenerateMipmap), and the
// magenta-and-black checker that stands in for a missing picture. Nothing of the picture
// is kept in RAM once uploaded. Needs the GL context current; knows nothing of files
// (runtime/images decodes them).
// Depends on OpenGL, stb_image_resize and the engine's texture data.
#pragma once

#include "engine/texture.h"

namespace runtime {

// A new GL texture holding `picture`; rows are flipped so that texture coordinate v = 0
// is the picture's bottom row, as GL counts.
unsigned uploadTexture(const engine::Texture& picture, bool mipmaps = true);
// 8 x 8 squares of magenta and black, 64 x 64 pixels.
engine::Texture checkerPicture();
void deleteTexture(unsigned id);

}  // namespace runtime
