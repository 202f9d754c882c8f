// The OpenGL 3.3 core API as the renderer uses it: prototypes straight from the system's
// libGL (GLVND resolves them; no loader), and the one shader source kept GLES 3.0-compatible.
// The browser build draws with the GLES 3.0 API, which is WebGL 2 there.
// Depends on OpenGL 3.3 core or GLES 3.0 headers only.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
