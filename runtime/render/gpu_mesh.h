// A mesh on the GPU: one vertex array with its buffers (position, normal, texture
// coordinate, baked light, light-atlas coordinate; 32-bit indices), drawn as triangles.
// Needs the GL context current.
// Depends on OpenGL and the mesh data.
#pragma once

#include "runtime/render/mesh_data.h"

namespace runtime {

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data) { upload(data); }
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& data);
    void draw() const;
    int indexCount() const { return count_; }
    engine::Vec3 lo{0, 0, 0}, hi{0, 0, 0};  // bounds of the positions

private:
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int count_ = 0;
};

}  // namespace runtime
