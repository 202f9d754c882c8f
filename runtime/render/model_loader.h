// glTF 2.0 models (.gltf with its buffers, or .glb) to one CPU mesh in the model's own
// space, through tinygltf: every triangle primitive of the default scene's nodes with
// their transforms; positions, normals (flat ones made when missing) and the first
// texture coordinates. The model's own materials and pictures are not read: the object's
// Material colours it. No GL here.
//
// A model is outside input and is checked before any of it is used: every index against
// what it names, every accessor's reach against its buffer view and every view's against
// its buffer (so a missing buffer or a count of 2^63 is an error, never a read or a huge
// allocation); the node trees are walked once each, at most 128 deep, and a model of more
// than 100,000 nodes or 2^24 vertices is refused. Buffer and image files are read only from
// the model's own folder (a URI with "..", an absolute one, or a link out is refused; data:
// URIs are fine), each at most 256 MB, as is the model file itself; its JSON at most 16 MB,
// nested at most 64 deep.
// Depends on tinygltf, GLM and the mesh data.
#pragma once

#include <string>
#include <vector>

#include "runtime/render/mesh_data.h"

namespace runtime {

// False with `error` saying what is wrong (unreadable, not glTF, no triangles, a bad accessor).
bool loadGltfModel(const std::string& path, MeshData& out, std::string& error);
// The same from a file's bytes (.glb when they start with its magic, else .gltf text), its
// buffer files read from `folder`; `name` opens every error.
bool loadGltfModel(const std::vector<unsigned char>& bytes, const std::string& folder, const std::string& name, MeshData& out,
                   std::string& error);

}  // namespace runtime
