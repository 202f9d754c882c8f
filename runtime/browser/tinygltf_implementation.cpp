// tinygltf's implementation for the browser build (the desktop links Debian's libtinygltf):
// nlohmann-json for the JSON, stb_image for embedded pictures (implemented beside this).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
