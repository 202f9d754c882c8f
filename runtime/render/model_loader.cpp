// glTF loading on tinygltf (Debian's shared build; the implementation lives in the library).
// tinygltf parses; everything it hands back is checked here before it is used: a model file
// is outside input (a broken mod, a hostile download), so every index, count, offset and
// stride is held against what it points into, in 64-bit arithmetic that cannot wrap.
#include "runtime/render/model_loader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>

#include "runtime/core/json_read.h"
#include "runtime/core/read_file.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

constexpr uintmax_t kMaxFileBytes = 256u << 20;  // a .gltf, a .glb or one of its buffer files
constexpr size_t kMaxJsonBytes = 16u << 20;      // the model's JSON (a .gltf, or a .glb's first chunk)
constexpr int kMaxJsonDepth = 64;                // arrays and objects nested in it
constexpr size_t kMaxNodes = 100000;             // nodes in one model
constexpr int kMaxDepth = 128;                   // nodes nested inside one another
constexpr size_t kMaxVertices = 1u << 24;        // vertices of the whole model, as drawn

// Pictures are the Material's business: skip decoding the model's own.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True reports the picture as loaded, so tinygltf carries on without its pixels; false would
    // fail the load.
    return true;
}

// The files a model may read besides itself: only regular files inside its own folder,
// named by a relative URI without "..", never more than kMaxFileBytes.
struct ModelFolder {
    std::string base;     // as given to tinygltf (it joins "<base>/<uri>")
    fs::path canonical;   // the folder with links resolved
    std::string refused;  // why the last refused file was refused
};

bool inside(const std::string& path, ModelFolder& folder) {
    std::string uri = path.rfind(folder.base + "/", 0) == 0 ? path.substr(folder.base.size() + 1) : path;
    bool upward = false;
    for (const auto& part : fs::path(uri)) upward |= part == "..";
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    bool within = !ec && !upward && !uri.empty() && uri.front() != '/' && uri.find('\\') == std::string::npos;
    if (within) {
        auto [a, b] = std::mismatch(folder.canonical.begin(), folder.canonical.end(), resolved.begin(), resolved.end());
        within = a == folder.canonical.end();
    }
    // tinygltf looks in the model's folder, then the working one: the first refusal says it.
    if (!within && folder.refused.empty()) folder.refused = "'" + uri + "' leaves the model's folder";
    return within;
}

bool fileExists(const std::string& path, void* user) {
    std::error_code ec;
    return inside(path, *static_cast<ModelFolder*>(user)) && fs::is_regular_file(path, ec);
}

std::string expandNothing(const std::string& path, void*) { return path; }

bool readBounded(const std::string& path, std::vector<unsigned char>& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "cannot read " + path + " (not a regular file)";
        return false;
    }
    uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        error = path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    // The game's whole-file read: a regular file still (it never blocks on a FIFO put in
    // its place since), within the model cap.
    if (FileError why; !readFile(path, out, fileKinds::kModel, &why)) {
        error = "cannot read " + path + " (" + why.why + ")";
        return false;
    }
    return true;
}

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& folder = *static_cast<ModelFolder*>(user);
    if (!inside(path, folder)) {
        if (err) *err += folder.refused;
        return false;
    }
    std::string why;
    if (readBounded(path, *out, why)) return true;
    folder.refused = why;
    if (err) *err += why;
    return false;
}

bool writeNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Whether JSON text nests arrays and objects at most kMaxJsonDepth deep (strings skipped):
// tinygltf copies a model's extras and extensions recursively, so a deep one would take the
// stack. The text's validity is the parser's business. The scan is the game's JSON
// reader's (runtime/core/json_read.h).
bool shallowJson(const unsigned char* p, size_t n) {
    return !runtime::jsonTooDeepAt(std::string_view(reinterpret_cast<const char*>(p), n), kMaxJsonDepth);
}

// The model's JSON text within `bytes` (a .glb's first chunk), or false when it is over the caps.
bool checkJson(const std::vector<unsigned char>& bytes, bool binary, std::string& error) {
    const unsigned char* text = bytes.data();
    size_t length = bytes.size();
    if (binary && bytes.size() >= 20) {
        length = std::min<size_t>(bytes[12] | bytes[13] << 8 | bytes[14] << 16 | static_cast<size_t>(bytes[15]) << 24,
                                  bytes.size() - 20);
        text += 20;
    }
    if (length > kMaxJsonBytes) {
        error = "its JSON is larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB";
        return false;
    }
    if (!shallowJson(text, length)) {
        error = "its JSON nests deeper than " + std::to_string(kMaxJsonDepth);
        return false;
    }
    return true;
}

// Whether `index` names one of `size` things; "-1 for none" is the caller's to allow.
bool names(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }
bool namesOrNone(int index, size_t size) { return index == -1 || names(index, size); }

size_t componentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Every cross-reference of the model against what it names, and every accessor's reach
// against its buffer view and every view's against its buffer. Empty when all hold.
std::string checkModel(const tinygltf::Model& m) {
    auto at = [](const char* what, size_t i) { return std::string(what) + " " + std::to_string(i); };
    if (m.nodes.size() > kMaxNodes) return "more than " + std::to_string(kMaxNodes) + " nodes";
    for (size_t i = 0; i < m.bufferViews.size(); ++i) {
        const auto& v = m.bufferViews[i];
        if (!names(v.buffer, m.buffers.size()))
            return at("buffer view", i) + " names buffer " + std::to_string(v.buffer) + ", which does not exist";
        uint64_t size = m.buffers[static_cast<size_t>(v.buffer)].data.size();
        if (v.byteOffset > size || v.byteLength > size - v.byteOffset) return at("buffer view", i) + " reaches past its buffer";
        if (v.byteStride != 0 && (v.byteStride < 4 || v.byteStride > 252)) return at("buffer view", i) + " has a bad byte stride";
    }
    for (size_t i = 0; i < m.accessors.size(); ++i) {
        const auto& a = m.accessors[i];
        if (a.bufferView == -1) continue;  // all zeros (or sparse): nothing to read from a buffer
        if (!names(a.bufferView, m.bufferViews.size()))
            return at("accessor", i) + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist";
        int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        uint64_t element = componentBytes(a.componentType) * static_cast<uint64_t>(components > 0 ? components : 0);
        if (element == 0) return at("accessor", i) + " has an unknown type";
        const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        uint64_t stride = v.byteStride ? v.byteStride : element, length = v.byteLength, count = a.count;
        // The last element, at offset + (count - 1) * stride, must end inside the view.
        if (a.byteOffset > length || element > length - a.byteOffset ||
            (count > 0 && (count - 1) > (length - a.byteOffset - element) / stride))
            return at("accessor", i) + " (" + std::to_string(a.count) + " elements) reads past its buffer view";
    }
    for (size_t i = 0; i < m.meshes.size(); ++i)
        for (const auto& p : m.meshes[i].primitives) {
            bool ok = namesOrNone(p.indices, m.accessors.size()) && namesOrNone(p.material, m.materials.size());
            for (const auto& [name, accessor] : p.attributes) ok &= names(accessor, m.accessors.size());
            for (const auto& target : p.targets)
                for (const auto& [name, accessor] : target) ok &= names(accessor, m.accessors.size());
            if (!ok) return at("mesh", i) + " names an accessor or material that does not exist";
        }
    for (size_t i = 0; i < m.materials.size(); ++i) {
        const auto& mat = m.materials[i];
        for (int t : {mat.pbrMetallicRoughness.baseColorTexture.index, mat.pbrMetallicRoughness.metallicRoughnessTexture.index,
                      mat.normalTexture.index, mat.occlusionTexture.index, mat.emissiveTexture.index})
            if (!namesOrNone(t, m.textures.size())) return at("material", i) + " names a texture that does not exist";
    }
    for (size_t i = 0; i < m.textures.size(); ++i)
        if (!namesOrNone(m.textures[i].source, m.images.size()) || !namesOrNone(m.textures[i].sampler, m.samplers.size()))
            return at("texture", i) + " names an image or sampler that does not exist";
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        if (!namesOrNone(n.mesh, m.meshes.size()))
            return at("node", i) + " names mesh " + std::to_string(n.mesh) + ", which does not exist";
        if (!namesOrNone(n.skin, m.skins.size()) || !namesOrNone(n.camera, m.cameras.size()))
            return at("node", i) + " names a skin or camera that does not exist";
        for (int c : n.children)
            if (!names(c, m.nodes.size())) return at("node", i) + " names child " + std::to_string(c) + ", which does not exist";
    }
    for (size_t i = 0; i < m.scenes.size(); ++i)
        for (int r : m.scenes[i].nodes)
            if (!names(r, m.nodes.size())) return at("scene", i) + " names node " + std::to_string(r) + ", which does not exist";
    if (!namesOrNone(m.defaultScene, m.scenes.size()))
        return "the default scene " + std::to_string(m.defaultScene) + " does not exist";
    return "";
}

glm::mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Where accessor `a`'s element `i` starts in its buffer (checkModel has held its reach).
const unsigned char* element(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t bytes, size_t i) {
    const auto& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    size_t stride = view.byteStride ? view.byteStride : bytes;
    return model.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset + i * stride;
}

// Reads float components of an accessor (FLOAT only, as glTF requires for these).
bool readFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out, std::string& error) {
    const auto& a = model.accessors[static_cast<size_t>(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
        error = "accessor " + std::to_string(index) + " is not " + std::to_string(components) + " floats";
        return false;
    }
    if (a.bufferView < 0) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    if (a.count > kMaxVertices) {
        error = "accessor " + std::to_string(index) + " has more than " + std::to_string(kMaxVertices) + " elements";
        return false;
    }
    size_t n = static_cast<size_t>(components);
    out.resize(a.count * n);
    for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i * n], element(model, a, sizeof(float) * n, i), sizeof(float) * n);
    return true;
}

bool readIndices(const tinygltf::Model& model, int index, size_t vertexCount, std::vector<uint32_t>& out, std::string& error) {
    if (index < 0) {  // not indexed: every three vertices a triangle
        out.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) out[i] = static_cast<uint32_t>(i);
        return true;
    }
    const auto& a = model.accessors[static_cast<size_t>(index)];
    size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                  : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                  : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                              : 0;
    if (!size || a.bufferView < 0 || tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != 1) {
        error = "index accessor " + std::to_string(index) + " is not unsigned integers in a buffer view";
        return false;
    }
    if (a.count > kMaxVertices) {
        error = "index accessor " + std::to_string(index) + " has more than " + std::to_string(kMaxVertices) + " elements";
        return false;
    }
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = element(model, a, size, i);
        uint32_t v = size == 1   ? p[0]
                     : size == 2 ? static_cast<uint32_t>(p[0] | (p[1] << 8))
                                 : static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
        if (v >= vertexCount) {
            error = "index accessor " + std::to_string(index) + " names a vertex that does not exist";
            return false;
        }
        out[i] = v;
    }
    return true;
}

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
        if (n.size() != p.size()) n.clear();
    }
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
        if (!readFloats(model, it->second, 2, t, error)) t.clear();
        if (t.size() / 2 != count) t.clear();
    }
    MeshData part;
    if (!readIndices(model, prim.indices, count, part.indices, error)) return false;
    part.indices.resize(part.indices.size() / 3 * 3);
    // Flat normals give every corner a vertex of its own.
    size_t drawn = n.empty() ? part.indices.size() : count;
    if (drawn > kMaxVertices - out.vertices.size()) {
        error = "more than " + std::to_string(kMaxVertices) + " vertices";
        return false;
    }
    part.vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        part.vertices[i].position = engine::Vec3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
        if (!n.empty()) part.vertices[i].normal = engine::Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
        if (!t.empty()) part.vertices[i].uv = engine::Vec2(t[i * 2], t[i * 2 + 1]);
    }
    if (n.empty()) {  // flat normals: each triangle its own vertices
        MeshData flat;
        flat.vertices.reserve(part.indices.size());
        flat.indices.reserve(part.indices.size());
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            Vertex a = part.vertices[part.indices[i]], b = part.vertices[part.indices[i + 1]],
                   c = part.vertices[part.indices[i + 2]];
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

// Draws the node trees under `roots`, each node once: a node met a second time (a cycle, or
// a child of two parents, which glTF forbids) is an error, as is nesting past kMaxDepth.
bool addNodes(const tinygltf::Model& model, const std::vector<int>& roots, MeshData& out, std::string& error) {
    struct Step {
        int node;
        glm::mat4 parent;
        int depth;
    };
    std::vector<char> seen(model.nodes.size(), 0);
    std::vector<Step> stack;
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.push_back({*r, glm::mat4(1), 0});
    while (!stack.empty()) {
        Step s = stack.back();
        stack.pop_back();
        auto i = static_cast<size_t>(s.node);
        if (seen[i]) {
            error = "node " + std::to_string(s.node) + " is reached twice (a cycle, or a child of two parents)";
            return false;
        }
        if (s.depth > kMaxDepth) {
            error = "nodes nest deeper than " + std::to_string(kMaxDepth);
            return false;
        }
        seen[i] = 1;
        const auto& node = model.nodes[i];
        glm::mat4 m = s.parent * nodeMatrix(node);
        if (node.mesh >= 0)
            for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
                if (!addPrimitive(model, prim, m, out, error)) return false;
        for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back({*c, m, s.depth + 1});
    }
    return true;
}

}  // namespace

bool loadGltfModel(const std::string& path, MeshData& out, std::string& error) {
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readBounded(path, bytes, why)) {
        error = why;
        return false;
    }
    std::string folder = fs::path(path).parent_path().string();
    return loadGltfModel(bytes, folder.empty() ? "." : folder, path, out, error);
}

bool loadGltfModel(const std::vector<unsigned char>& bytes, const std::string& folder, const std::string& name, MeshData& out,
                   std::string& error) {
    ModelFolder files{folder, {}, {}};
    std::error_code ec;
    files.canonical = fs::weakly_canonical(folder, ec);
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    loader.SetFsCallbacks({fileExists, expandNothing, readWholeFile, writeNothing, &files});
    tinygltf::Model model;
    std::string err, warn;
    bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    if (std::string why; !checkJson(bytes, binary, why)) {
        error = name + ": " + why;
        return false;
    }
    auto length = static_cast<unsigned int>(bytes.size());
    bool ok = binary
                  ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, folder)
                  : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()), length, folder);
    if (!ok) {
        if (!files.refused.empty()) err = "a buffer or image " + files.refused;
        error = name + ": " + (err.empty() ? std::string("not a glTF file") : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    if (std::string bad = checkModel(model); !bad.empty()) {
        error = name + ": " + bad;
        return false;
    }
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        roots = model.scenes[model.defaultScene >= 0 ? static_cast<size_t>(model.defaultScene) : 0].nodes;
    } else {  // no scene: every node that is no other's child
        std::vector<char> child(model.nodes.size(), 0);
        for (const auto& n : model.nodes)
            for (int c : n.children) child[static_cast<size_t>(c)] = 1;
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    MeshData mesh;
    std::string why;
    if (!addNodes(model, roots, mesh, why)) {
        error = name + ": " + why;
        return false;
    }
    if (mesh.indices.empty()) {
        error = name + ": no triangles";
        return false;
    }
    out = std::move(mesh);
    return true;
}

}  // namespace runtime
