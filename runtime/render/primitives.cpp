// The primitive meshes at their size, and mesh merging.
#include <algorithm>
#include <cmath>

#include "runtime/render/mesh_data.h"

namespace runtime {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 16;  // around the y axis
// A sphere takes 2 * kRings steps, so 17 rows; a capsule has kRings + 1 rows per cap, 18 in all.
constexpr int kRings = 8;      // pole to pole of a sphere, or per cap of a capsule

// A flat quad a-b-c-d (counter-clockwise from the front), cut into a grid of cells of at
// most `maxEdge` metres along each side when maxEdge > 0; texture coordinates interpolated.
void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td, float maxEdge) {
    int nu = 1, nv = 1;
    if (maxEdge > 0) {
        // A 2.5 m side with maxEdge 1 gives 3 cells. The lower bound keeps one cell for a side of
        // no length; the upper one limits the vertex count, so a side longer than 64 * maxEdge
        // gets cells larger than maxEdge.
        nu = std::clamp(static_cast<int>(std::ceil(glm::length(b - a) / maxEdge)), 1, 64);
        nv = std::clamp(static_cast<int>(std::ceil(glm::length(d - a) / maxEdge)), 1, 64);
    }
    // Taken before anything is added: the indices below count from here, which lets several shapes
    // share one mesh.
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            Vec3 p = glm::mix(glm::mix(a, b, u), glm::mix(d, c, u), v);
            Vec2 t = glm::mix(glm::mix(ta, tb, u), glm::mix(td, tc, u), v);
            m.vertices.push_back({p, n, t});
        }
    auto row = static_cast<uint32_t>(nu + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(nv); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(nu); ++i) {
            // p0 to p3 go round the cell in the same sense as a-b-c-d, so both triangles keep the
            // winding of the whole quad.
            uint32_t p0 = base + j * row + i, p1 = p0 + 1, p2 = p1 + row, p3 = p0 + row;
            m.indices.insert(m.indices.end(), {p0, p1, p2, p0, p2, p3});
        }
}

void box(MeshData& m, Vec3 s, float maxEdge) {
    Vec3 h = s * 0.5f;
    // +x, -x, +y, -y, +z, -z; each face's corners counter-clockwise seen from outside.
    quad(m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0}, {0, 0}, {s.z, 0}, {s.z, s.y},
         {0, s.y}, maxEdge);
    quad(m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0}, {0, 0}, {s.z, 0}, {s.z, s.y},
         {0, s.y}, maxEdge);
    quad(m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0}, {0, 0}, {s.x, 0}, {s.x, s.z},
         {0, s.z}, maxEdge);
    quad(m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0}, {0, 0}, {s.x, 0}, {s.x, s.z},
         {0, s.z}, maxEdge);
    quad(m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1}, {0, 0}, {s.x, 0}, {s.x, s.y},
         {0, s.y}, maxEdge);
    quad(m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1}, {0, 0}, {s.x, 0}, {s.x, s.y},
         {0, s.y}, maxEdge);
}

// A surface of revolution about y: rows of (y, radius scale, normal y, normal radial) from
// bottom to top; radii rx, rz. Texture u runs around (metres of the circumference), v up.
struct Row {
    float y, r, ny, nr;
};

void lathe(MeshData& m, const std::vector<Row>& rows, float rx, float rz) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    float around = kPi * (rx + rz);  // about the circumference
    float v = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) v += std::hypot(rows[i].y - rows[i - 1].y, (rows[i].r - rows[i - 1].r) * std::max(rx, rz));
        for (int j = 0; j <= kSegments; ++j) {
            float a = 2 * kPi * static_cast<float>(j) / kSegments;
            float c = std::cos(a), s = std::sin(a);
            Vec3 p(rows[i].r * rx * s, rows[i].y, rows[i].r * rz * c);
            // The ellipse's normal leans by the other radius.
            Vec3 n(rows[i].nr * s / std::max(rx, 1e-4f), rows[i].ny / std::max(std::max(rx, rz), 1e-4f),
                   rows[i].nr * c / std::max(rz, 1e-4f));
            float len = glm::length(n);
            n = len > 0 ? n / len : Vec3(0, rows[i].ny >= 0 ? 1 : -1, 0);
            m.vertices.push_back({p, n, Vec2(around * static_cast<float>(j) / kSegments, v)});
        }
    }
    auto stride = static_cast<uint32_t>(kSegments + 1);
    for (uint32_t i = 0; i + 1 < rows.size(); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(kSegments); ++j) {
            uint32_t a = base + i * stride + j, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
}

void disc(MeshData& m, float y, float rx, float rz, bool up) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    Vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({Vec3(0, y, 0), n, Vec2(rx, rz)});
    for (int j = 0; j <= kSegments; ++j) {
        float a = 2 * kPi * static_cast<float>(j) / kSegments;
        Vec3 p(rx * std::sin(a), y, rz * std::cos(a));
        m.vertices.push_back({p, n, Vec2(p.x + rx, p.z + rz)});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(kSegments); ++j) {
        uint32_t a = base + 1 + j, b = a + 1;
        if (up)
            m.indices.insert(m.indices.end(), {base, a, b});
        else
            m.indices.insert(m.indices.end(), {base, b, a});
    }
}

}  // namespace

bool primitiveMesh(const std::string& name, const Vec3& size, MeshData& out, float maxEdge) {
    Vec3 s = glm::abs(size);
    float rx = s.x * 0.5f, rz = s.z * 0.5f, hy = s.y * 0.5f;
    if (name == "box") {
        box(out, s, maxEdge);
    } else if (name == "plane") {
        float hx = rx, hz = rz;
        quad(out, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {-hx, 0, -hz}, {0, 1, 0}, {0, 0}, {s.x, 0}, {s.x, s.z}, {0, s.z},
             maxEdge);
    } else if (name == "sphere") {
        std::vector<Row> rows;
        for (int i = 0; i <= 2 * kRings; ++i) {
            float t = -kPi / 2 + kPi * static_cast<float>(i) / (2 * kRings);
            rows.push_back({hy * std::sin(t), std::cos(t), std::sin(t) * std::max(rx, rz) / std::max(hy, 1e-4f), std::cos(t)});
        }
        lathe(out, rows, rx, rz);
    } else if (name == "cylinder") {
        lathe(out, {{-hy, 1, 0, 1}, {hy, 1, 0, 1}}, rx, rz);
        disc(out, hy, rx, rz, true);
        disc(out, -hy, rx, rz, false);
    } else if (name == "capsule") {
        float cap = std::min(std::min(rx, rz), hy);  // the caps' height
        std::vector<Row> rows;
        for (int i = 0; i <= kRings; ++i) {  // bottom cap
            float t = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / kRings;
            rows.push_back({-hy + cap + cap * std::sin(t), std::cos(t), std::sin(t), std::cos(t)});
        }
        for (int i = 0; i <= kRings; ++i) {  // top cap
            float t = (kPi / 2) * static_cast<float>(i) / kRings;
            rows.push_back({hy - cap + cap * std::sin(t), std::cos(t), std::sin(t), std::cos(t)});
        }
        lathe(out, rows, rx, rz);
    } else {
        return false;
    }
    return true;
}

// Room for `more` elements, growing geometrically: reserving just the new size on every
// append would copy the whole mesh each time, making N appends cost N^2.
namespace {
template <class Items>
void makeRoom(Items& items, size_t more) {
    if (items.size() + more > items.capacity()) items.reserve(std::max(items.size() + more, 2 * items.capacity()));
}
}  // namespace

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
    auto base = static_cast<uint32_t>(vertices.size());
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    makeRoom(vertices, other.vertices.size());
    for (const Vertex& v : other.vertices) {
        Vertex w = v;
        w.position = Vec3(transform * glm::vec4(v.position, 1));
        Vec3 n = normalMatrix * v.normal;
        float len = glm::length(n);
        w.normal = len > 0 ? n / len : v.normal;
        vertices.push_back(w);
    }
    makeRoom(indices, other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::bounds(Vec3& lo, Vec3& hi) const {
    lo = hi = Vec3(0);
    if (vertices.empty()) return;
    // Starting from a real vertex keeps the origin out of the box of a mesh that lies elsewhere.
    // An empty mesh has returned above with both corners at zero.
    lo = hi = vertices.front().position;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
}

}  // namespace runtime
