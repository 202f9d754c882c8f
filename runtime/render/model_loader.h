// glTF 2.0 models (.gltf with its buffers, or .glb) to one CPU mesh in the model's own
// space, through tinygltf: every triangle primitive of the default scene's nodes with
// their transforms; positions, normals (flat ones made when missing) and the first
// texture coordinates. The model's own materials and pictures are not read: the object's
// Material colours it. No GL here.
#pragma once

#include <string>

#include "runtime/render/mesh_data.h"

namespace runtime {

// False with `error` saying what is wrong (unreadable, not glTF, no triangles, a bad accessor).
bool loadGltfModel(const std::string& path, MeshData& out, std::string& error);

}  // namespace runtime
