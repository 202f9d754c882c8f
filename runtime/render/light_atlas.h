// Room light baked into a texture for the level's static boxes and planes: what the light baker
// (tools/make_lighting) and the renderer share. The same light at a point as the surface
// shader gives a moving object (the room lights' falloff, cone and colour), which static
// objects the atlas covers and where each of their box faces lies in it.
//
// An atlas is two files under content/lightmaps/, named after the scene: NAME.png (8-bit
// RGB, the light divided by kLightScale, one texel per kLightTexel metres of a face, each
// face a chart with a one-texel border copied from its edge so that bilinear filtering
// never reaches a neighbour) and NAME.json (its size, the room lights it was baked from and
// the chart of each box, by the box's pose and size). A box is found by chartKey(): one
// moved, resized or added since the bake is not in the atlas and keeps light per vertex, as
// does every object when the room lights differ from the bake. Texel (0, 0) and its
// neighbours are black: the light coordinate of what the atlas does not cover.
// Plain data and arithmetic: no GL, no files (the callers read and write them).
// Depends on the engine's math (GLM) and render components only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace runtime {

inline constexpr float kLightTexel = 0.1f;    // metres of a face per texel
inline constexpr float kLightScale = 2.0f;    // the light a texel of 255 holds
inline constexpr int kMaxChartSide = 256;     // texels of a face's side at most
inline constexpr float kCookieScale = 1.25f;  // the flashlight's light a cookie texel of 255 lets through

// A room light as it shines: position, the direction a spot faces, colour times intensity.
struct RoomLight {
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 forward{0, 0, 1};
    engine::Vec3 color{0, 0, 0};
    float range = 0;
    bool spot = false;
    float cosOuter = -2, cosInner = 1;  // a spot's cone
};

// The light as the renderer uses it: nullopt-like `false` for the flashlight and for a
// light that gives none (no range or intensity).
bool roomLightOf(const engine::Light& light, const engine::Vec3& position, const engine::Quat& rotation, RoomLight& out);
// The light one room light gives a surface at `p` facing `n`, without shadows.
engine::Vec3 lightFrom(const RoomLight& l, const engine::Vec3& p, const engine::Vec3& n);
// The sum of lightFrom() over `lights`.
engine::Vec3 lightAt(const std::vector<RoomLight>& lights, const engine::Vec3& p, const engine::Vec3& n);
// The room lights in a few words of text, equal when they light alike.
std::string lightSignature(const std::vector<RoomLight>& lights);

// A mesh renderer the level never moves (merged with the static geometry).
bool isStaticRenderer(const engine::MeshRenderer& r);
// A renderer the atlas can cover: a primitive box or plane (flat faces of four corners).
bool isChartable(const engine::MeshRenderer& r);
// The renderer's mesh to world, and the size its mesh is made at.
glm::mat4 rendererModel(const engine::MeshRenderer& r);
engine::Vec3 rendererSize(const engine::MeshRenderer& r);
// The key of a box in the atlas: its pose and size, rounded.
std::string chartKey(const glm::mat4& model, const engine::Vec3& size);

// A face's place in the atlas: the texel its first texel lies at and its texels across.
struct Chart {
    int x = 0, y = 0, w = 0, h = 0;
};
using BoxCharts = std::vector<Chart>;  // the faces as primitiveMesh makes them (a box 6, a plane 1)

// The texels of a face `across` x `down` metres.
int chartTexels(float metres);

struct LightAtlas {
    int width = 0, height = 0;
    std::string lights;                      // lightSignature() of the lights it was baked from
    std::map<std::string, BoxCharts> boxes;  // by chartKey()

    // Reads the layout file; false with `error` saying what is wrong.
    bool parse(const std::string& text, std::string& error);
    std::string toJson() const;
    const BoxCharts* find(const std::string& key) const;
    // The light coordinate of a face's corner (u, v each 0 or 1 along its edges), and of
    // what the atlas does not cover.
    engine::Vec2 at(const Chart& c, float u, float v) const;
    engine::Vec2 unlit() const;
};

}  // namespace runtime
