// The room lights' falloff, the static boxes' keys and the atlas's layout file.
#include "runtime/render/light_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object.h"
#include "engine/physics.h"
#include "runtime/core/json_read.h"

namespace runtime {

using engine::Vec3;

// Turns a light component and its pose into the plain values lightFrom() and lightSignature() work
// on. A refused light leaves `out` untouched, and a light that is no spot leaves the cone cosines
// as they were, so pass a fresh RoomLight.
bool roomLightOf(const engine::Light& L, const Vec3& position, const engine::Quat& rotation, RoomLight& out) {
    if (L.flashlight || L.range <= 0 || L.intensity <= 0) return false;
    out.position = position;
    out.forward = rotation * Vec3(0, 0, 1);
    out.color = Vec3(L.color) * L.intensity;
    out.range = L.range;
    out.spot = L.type == "spot";
    if (out.spot) {
        // `spotAngle` is the full cone in degrees: 60 gives a half angle of 30, so cosOuter is
        // about 0.866, and the inner edge at 21 degrees gives cosInner about 0.934.
        float half = glm::radians(std::clamp(L.spotAngle, 1.0f, 179.0f) * 0.5f);
        out.cosOuter = std::cos(half);
        out.cosInner = std::cos(half * 0.7f);
    }
    return true;
}

Vec3 lightFrom(const RoomLight& l, const Vec3& p, const Vec3& n) {
    Vec3 d = l.position - p;
    float dist = glm::length(d);
    // Also keeps a range of 0 from reaching the division below, as no distance is less than 0.
    if (dist >= l.range) return Vec3(0);
    // At the light itself there is no direction to normalise, so straight up stands in.
    Vec3 dir = dist > 1e-4f ? d / dist : Vec3(0, 1, 0);
    float att = 1 - dist / l.range;
    float cone = 1;
    if (l.spot) {
        // `-dir` runs from the light to the point. t is 0 at the outer edge of the cone and 1 at
        // the inner, and the next line smooths the step; the floor of 1e-4 keeps a very narrow
        // cone from dividing by almost nothing.
        float t = std::clamp((glm::dot(-dir, l.forward) - l.cosOuter) / std::max(l.cosInner - l.cosOuter, 1e-4f), 0.0f, 1.0f);
        cone = t * t * (3 - 2 * t);
    }
    // Falloff is squared: a surface facing the light at half its range gets a quarter of the
    // colour. One facing away gets none.
    return l.color * (att * att * cone * std::max(glm::dot(n, dir), 0.0f));
}

Vec3 lightAt(const std::vector<RoomLight>& lights, const Vec3& p, const Vec3& n) {
    Vec3 sum(0);
    for (const RoomLight& l : lights) sum += lightFrom(l, p, n);
    return sum;
}

// Lights are written in the order given, so the same lights in another order make a different
// text. Changes too small for the printed decimals do not show.
std::string lightSignature(const std::vector<RoomLight>& lights) {
    std::string s;
    char buf[200];
    for (const RoomLight& l : lights) {
        std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %d %.4f %.4f;", l.position.x,
                      l.position.y, l.position.z, l.forward.x, l.forward.y, l.forward.z, l.color.x, l.color.y, l.color.z, l.range,
                      l.spot ? 1 : 0, l.cosOuter, l.cosInner);
        s += buf;
    }
    return s;
}

// The renderer's own flag wins even over a Rigidbody. Without it, a Rigidbody means it moves, and
// otherwise one static collider is enough, unless that is a trigger or a character controller.
bool isStaticRenderer(const engine::MeshRenderer& r) {
    const engine::SceneObject& o = r.sceneObject();
    if (r.isStatic) return true;
    if (o.getComponent<engine::Rigidbody>()) return false;
    for (const auto* c : o.getComponents<engine::Collider>())
        if (c->isStatic && !c->isTrigger && !dynamic_cast<const engine::CharacterController*>(c)) return true;
    return false;
}

bool isChartable(const engine::MeshRenderer& r) { return r.model.empty() && (r.mesh == "box" || r.mesh == "plane"); }

// Scale is left out of the matrix, since rendererSize() puts it into the mesh's size; only the
// centre's offset is scaled here. A centre of (0, 1, 0) at scale 2 moves the mesh 2 metres along
// the object's own y.
glm::mat4 rendererModel(const engine::MeshRenderer& r) {
    const engine::SceneObject& o = r.sceneObject();
    return glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation()) *
           glm::translate(glm::mat4(1), r.center * o.lossyScale());
}

Vec3 rendererSize(const engine::MeshRenderer& r) { return r.size * r.sceneObject().lossyScale(); }

// find() compares this text exactly, so baking and drawing must build it from the same pose and
// size. An x of 1.2504 is written as 1250.
std::string chartKey(const glm::mat4& model, const Vec3& size) {
    // Millimetres, and the rotation's columns to a thousandth: "-0" is written as "0".
    auto q = [](float v, float step) {
        long n = std::lround(v / step);
        return n;
    };
    char buf[320];
    std::snprintf(buf, sizeof buf, "%ld %ld %ld|%ld %ld %ld %ld %ld %ld %ld %ld %ld|%ld %ld %ld", q(model[3][0], 1e-3f),
                  q(model[3][1], 1e-3f), q(model[3][2], 1e-3f), q(model[0][0], 1e-3f), q(model[0][1], 1e-3f),
                  q(model[0][2], 1e-3f), q(model[1][0], 1e-3f), q(model[1][1], 1e-3f), q(model[1][2], 1e-3f),
                  q(model[2][0], 1e-3f), q(model[2][1], 1e-3f), q(model[2][2], 1e-3f), q(size.x, 1e-3f), q(size.y, 1e-3f),
                  q(size.z, 1e-3f));
    return buf;
}

int chartTexels(float metres) { return std::clamp(static_cast<int>(std::ceil(metres / kLightTexel - 0.01f)), 1, kMaxChartSide); }

bool LightAtlas::parse(const std::string& text, std::string& error) {
    nlohmann::json j;
    if (!parseJson(text, j, error)) return false;
    // Filled apart and moved into place at the end, so a failed parse leaves this atlas as it was.
    LightAtlas a;
    try {
        a.width = j.at("width").get<int>();
        a.height = j.at("height").get<int>();
        a.lights = j.at("lights").get<std::string>();
        for (const auto& [key, faces] : j.at("boxes").items()) {
            if (!faces.is_array() || (faces.size() != 6 && faces.size() != 1)) {
                error = "box \"" + key + "\" has neither six faces nor one";
                return false;
            }
            BoxCharts charts(faces.size());
            for (size_t f = 0; f < faces.size(); ++f) {
                const auto& c = faces[f];
                if (!c.is_array() || c.size() != 4) {
                    error = "box \"" + key + "\": a face is not [x, y, width, height]";
                    return false;
                }
                charts[f] = Chart{c[0].get<int>(), c[1].get<int>(), c[2].get<int>(), c[3].get<int>()};
                const Chart& k = charts[f];
                // Leaves room for the one-texel border on every side: in an atlas 64 wide, a chart
                // 20 wide may start at x = 1 to 43.
                if (k.x < 1 || k.y < 1 || k.w < 1 || k.h < 1 || k.x + k.w + 1 > a.width || k.y + k.h + 1 > a.height) {
                    error = "box \"" + key + "\": a face lies outside the atlas";
                    return false;
                }
            }
            a.boxes.emplace(key, charts);
        }
    } catch (const nlohmann::json::exception& e) {
        // A missing key or a value of the wrong type throws from at() or get() and ends up here.
        error = std::string("not a light atlas layout: ") + e.what();
        return false;
    }
    if (a.width < 2 || a.height < 2 || a.width > 4096 || a.height > 4096) {
        error = "the atlas is " + std::to_string(a.width) + " x " + std::to_string(a.height) + " texels";
        return false;
    }
    *this = std::move(a);
    return true;
}

std::string LightAtlas::toJson() const {
    // Keeps the keys in the order written, and `boxes` is a sorted map, so equal atlases give
    // identical text.
    nlohmann::ordered_json j;
    j["width"] = width;
    j["height"] = height;
    j["lights"] = lights;
    nlohmann::ordered_json boxesJson = nlohmann::ordered_json::object();
    for (const auto& [key, charts] : boxes) {
        nlohmann::ordered_json faces = nlohmann::ordered_json::array();
        for (const Chart& c : charts) faces.push_back({c.x, c.y, c.w, c.h});
        boxesJson[key] = faces;
    }
    j["boxes"] = boxesJson;
    return j.dump(0) + "\n";
}

// The pointer is into `boxes`, so it does not outlive the entry; a successful parse() replaces
// them all.
const BoxCharts* LightAtlas::find(const std::string& key) const {
    auto it = boxes.find(key);
    return it == boxes.end() ? nullptr : &it->second;
}

// Corners map to the outer edges of the chart's texels, not their centres: x = 1, w = 20 in a
// width of 64 gives 1/64 to 21/64. Filtering there blends in the border texel.
engine::Vec2 LightAtlas::at(const Chart& c, float u, float v) const {
    return {(static_cast<float>(c.x) + u * static_cast<float>(c.w)) / static_cast<float>(width),
            (static_cast<float>(c.y) + v * static_cast<float>(c.h)) / static_cast<float>(height)};
}

// This is the point where the four texels from (0, 0) to (1, 1) meet, so bilinear filtering mixes
// all four and each has to be black. The max avoids dividing by zero while the atlas is empty.
engine::Vec2 LightAtlas::unlit() const {
    return {1.0f / static_cast<float>(std::max(width, 1)), 1.0f / static_cast<float>(std::max(height, 1))};
}

}  // namespace runtime
