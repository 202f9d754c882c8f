// Mesh upload and drawing.
#include "runtime/render/gpu_mesh.h"

#include <cstddef>

#include "runtime/render/gl.h"

namespace runtime {

// The names stay 0 until the first upload(), so a mesh that never had one makes no GL call here.
// Copying is deleted, so no second object frees the same names.
GpuMesh::~GpuMesh() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const MeshData& data) {
    // Names are made once; a later upload() refills the same buffers, and glBufferData replaces
    // their old contents and size.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
    }
    // The vertex array must be bound first: it records the index buffer binding and, for each
    // attribute, the vertex buffer bound at the time of the pointer call.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, light)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, lightUv)));
    // Unbound so that an index buffer bound later elsewhere does not replace this mesh's.
    glBindVertexArray(0);
    count_ = static_cast<int>(data.indices.size());
    data.bounds(lo, hi);
}

void GpuMesh::draw() const {
    // Zero covers both an empty mesh and one never uploaded, whose vertex array is still 0.
    if (!count_) return;
    glBindVertexArray(vao_);
    // The null pointer is an offset of 0 into the index buffer the vertex array recorded. The
    // vertex array stays bound afterwards.
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace runtime
