// glTF loading on tinygltf (Debian's shared build; the implementation lives in the library).
#include "runtime/render/model_loader.h"

#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace runtime {

namespace {

// Pictures are the Material's business: skip decoding the model's own.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True reports the picture as loaded, so tinygltf carries on without its pixels; false would
    // fail the load.
    return true;
}

// The node's local transform. A full matrix wins; otherwise the parts are multiplied so that scale
// reaches a point first and translation last, and an absent part changes nothing.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices column by column, so the 16 numbers copy in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Reads float components of an accessor (FLOAT only, as glTF requires for these).
bool readFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& a = model.accessors[static_cast<size_t>(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
        error = "accessor " + std::to_string(index) + " is not " + std::to_string(components) + " floats";
        return false;
    }
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const auto& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    // Stride 0 means elements packed without gaps, 12 bytes apart for three floats.
    size_t stride = view.byteStride ? view.byteStride : sizeof(float) * static_cast<size_t>(components);
    size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 10 positions at stride 32 from
    // offset 0 need 32 * 9 + 12 = 300. A count of 0 is handled apart because count - 1 would wrap
    // around.
    size_t need = a.count ? start + stride * (a.count - 1) + sizeof(float) * static_cast<size_t>(components) : start;
    if (need > buffer.data.size() || need > view.byteOffset + view.byteLength) {
        error = "accessor " + std::to_string(index) + " reads past its buffer";
        return false;
    }
    out.resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * static_cast<size_t>(components)], &buffer.data[start + i * stride], sizeof(float) * static_cast<size_t>(components));
    return true;
}

// Widens byte, short or int indices to 32 bits and checks each against vertexCount, which lets
// addPrimitive use them as subscripts without another check. On failure out may be partly filled.
bool readIndices(const tinygltf::Model& model, int index, size_t vertexCount, std::vector<uint32_t>& out, std::string& error) {
    if (index < 0) {  // not indexed: every three vertices a triangle
        out.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) out[i] = static_cast<uint32_t>(i);
        return true;
    }
    if (static_cast<size_t>(index) >= model.accessors.size()) {
        error = "index accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& a = model.accessors[static_cast<size_t>(index)];
    size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                  : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                  : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                              : 0;
    if (!size || a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
        error = "index accessor " + std::to_string(index) + " is not unsigned integers in a buffer view";
        return false;
    }
    const auto& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    size_t stride = view.byteStride ? view.byteStride : size;
    size_t start = view.byteOffset + a.byteOffset;
    if (a.count && start + stride * (a.count - 1) + size > buffer.data.size()) {
        error = "index accessor " + std::to_string(index) + " reads past its buffer";
        return false;
    }
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = &buffer.data[start + i * stride];
        // Put together byte by byte in glTF's little-endian order, whatever the host's order or
        // alignment: 0x2C 0x01 gives 44 + 256 = 300.
        uint32_t v = size == 1 ? p[0] : size == 2 ? static_cast<uint32_t>(p[0] | (p[1] << 8)) : static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
        if (v >= vertexCount) {
            error = "index accessor " + std::to_string(index) + " names a vertex that does not exist";
            return false;
        }
        out[i] = v;
    }
    return true;
}

// Adds one triangle primitive to out under transform. A primitive of another mode or without
// positions is passed over as a success, so the rest of the model still loads. On false, out has
// gained nothing from this primitive.
bool addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const glm::mat4& transform, MeshData& out,
                  std::string& error) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines are not drawn
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return true;
    std::vector<float> p, n, t;
    if (!readFloats(model, pos->second, 3, p, error)) return false;
    size_t count = p.size() / 3;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
        if (!readFloats(model, it->second, 3, n, error)) return false;
        // Normals that do not match the positions one for one are dropped, which leads to the flat
        // normals below.
        if (n.size() != p.size()) n.clear();
    }
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
        // Unreadable texture coordinates are not fatal: uv keeps its default of 0, 0. A message
        // may stay behind in error, which the callers here read only on false.
        if (!readFloats(model, it->second, 2, t, error)) t.clear();
        if (t.size() / 2 != count) t.clear();
    }
    MeshData part;
    if (!readIndices(model, prim.indices, count, part.indices, error)) return false;
    // Drops an incomplete last triangle: 8 indices become 6.
    part.indices.resize(part.indices.size() / 3 * 3);
    part.vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        part.vertices[i].position = engine::Vec3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
        if (!n.empty()) part.vertices[i].normal = engine::Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
        if (!t.empty()) part.vertices[i].uv = engine::Vec2(t[i * 2], t[i * 2 + 1]);
    }
    if (n.empty()) {  // flat normals: each triangle its own vertices
        // A shared vertex can hold only one normal, so each triangle gets copies of its corners: a
        // quad of 4 vertices and 6 indices grows to 6 vertices.
        MeshData flat;
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            Vertex a = part.vertices[part.indices[i]], b = part.vertices[part.indices[i + 1]], c = part.vertices[part.indices[i + 2]];
            // For corners counter-clockwise seen from the front, the cross product points at the
            // viewer: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle without area has length
            // 0 and takes +y, which avoids dividing by zero.
            engine::Vec3 f = glm::cross(b.position - a.position, c.position - a.position);
            float len = glm::length(f);
            a.normal = b.normal = c.normal = len > 0 ? f / len : engine::Vec3(0, 1, 0);
            auto base = static_cast<uint32_t>(flat.vertices.size());
            flat.vertices.insert(flat.vertices.end(), {a, b, c});
            flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
        }
        part = std::move(flat);
    }
    out.append(part, transform);
    return true;
}

// Walks a node and its children depth-first, handing each child the product of the transforms
// above it. A node without a mesh only passes its transform on. The depth limit ends the recursion
// when nodes refer to each other in a cycle; roots start at 0, so 65 levels are allowed.
bool addNode(const tinygltf::Model& model, int index, const glm::mat4& parent, MeshData& out, std::string& error, int depth) {
    if (index < 0 || static_cast<size_t>(index) >= model.nodes.size() || depth > 64) {
        error = "node " + std::to_string(index) + " does not exist or nests too deep";
        return false;
    }
    const auto& node = model.nodes[static_cast<size_t>(index)];
    glm::mat4 m = parent * nodeMatrix(node);
    if (node.mesh >= 0) {
        if (static_cast<size_t>(node.mesh) >= model.meshes.size()) {
            error = "mesh " + std::to_string(node.mesh) + " does not exist";
            return false;
        }
        for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            if (!addPrimitive(model, prim, m, out, error)) return false;
    }
    for (int child : node.children)
        if (!addNode(model, child, m, out, error, depth + 1)) return false;
    return true;
}

}  // namespace

// Flattens the file's scene into one mesh and moves it to out only at the very end, so a failed
// load leaves the caller's mesh alone. Error messages start with the path.
bool loadGltfModel(const std::string& path, MeshData& out, std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // The path's ending alone picks the parser, and only in lower case; other paths are read as
    // JSON text.
    bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path) : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        error = path + ": " + (err.empty() ? std::string("not a glTF file") : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    MeshData mesh;
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // tinygltf leaves defaultScene at -1 when the file names none; that, or a number out of
        // range, falls back to scene 0.
        size_t scene = model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size() ? static_cast<size_t>(model.defaultScene) : 0;
        roots = model.scenes[scene].nodes;
    } else {
        for (size_t i = 0; i < model.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
    }
    std::string why;
    for (int r : roots)
        if (!addNode(model, r, glm::mat4(1), mesh, why, 0)) {
            error = path + ": " + why;
            return false;
        }
    // A file can parse well and still give nothing to draw, for instance when it holds only lines;
    // that counts as a failure.
    if (mesh.indices.empty()) {
        error = path + ": no triangles";
        return false;
    }
    out = std::move(mesh);
    return true;
}

}  // namespace runtime
