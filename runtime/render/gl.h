// The OpenGL 3.3 core API as the renderer uses it: prototypes straight from the system's
// libGL (GLVND resolves them; no loader), and the one shader source kept GLES 3.0-compatible.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
