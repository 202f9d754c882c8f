// Triangle meshes on the CPU: the primitives a MeshRenderer names, built at their size in
// metres (texture coordinates in metres of the surface, so that a material's tiling is
// repeats per metre), and the merging of meshes into one (static geometry per material).
// Plain data: no GL here (runtime/render/gpu_mesh.h uploads it).
// Depends on the engine's math only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace runtime {

struct Vertex {
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 normal{0, 1, 0};
    engine::Vec2 uv{0, 0};
    engine::Vec3 light{0, 0, 0};  // room light baked into static geometry (colour times strength)
    engine::Vec2 lightUv{0, 0};   // where a static face's light lies in the light atlas
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from the front

    size_t triangles() const { return indices.size() / 3; }
    // Appends `other` with its positions mapped by `transform` (normals by its rotation part).
    void append(const MeshData& other, const glm::mat4& transform);
    // The corners of the box around the positions (both zero when empty).
    void bounds(engine::Vec3& lo, engine::Vec3& hi) const;
};

// The primitive `name` ("box", "sphere", "capsule", "cylinder", "plane") filling a box of
// `size` metres centred on the origin: the box itself, the ellipsoid inside it, the capsule
// and the cylinder standing along y, the plane lying in y = 0 (size.x by size.z, facing +y).
// Flat faces (the box's, the plane) are cut into squares of at most `maxEdge` metres when
// it is above 0, so that light baked into their vertices has points to live on.
// False for another name.
bool primitiveMesh(const std::string& name, const engine::Vec3& size, MeshData& out, float maxEdge = 0);

}  // namespace runtime
