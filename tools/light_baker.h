// The light baker's pieces (tools/make_lighting): the static level gathered from a loaded
// world, its boxes' faces laid out in an atlas, the room light on each texel with the soft
// shadows of the static level, and the atlas written as PNG (libpng) with its layout.
// Single-threaded, fixed sample patterns and a fixed order of every sum: the same bytes on
// every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/world.h"
#include "runtime/render/light_atlas.h"

namespace bake {

// Something of the static level that stops light: a box (by its inverse pose and half
// size) or the triangles of another shape, with its world bounds.
struct Caster {
    bool box = true;
    glm::mat4 toLocal{1};
    engine::Vec3 half{0, 0, 0};
    std::vector<engine::Vec3> triangles;  // world corners, three a triangle (not a box)
    engine::Vec3 lo{0, 0, 0}, hi{0, 0, 0};
};

// One face of a static box: corners a (u 0, v 0), b (u 1), d (v 1), its normal, its texels.
struct Face {
    engine::Vec3 a, b, d, normal;
    int w = 1, h = 1;
    runtime::Chart chart;
};

struct Level {
    std::vector<runtime::RoomLight> lights;
    std::vector<Caster> casters;
    std::vector<std::string> keys;   // the boxes and planes the atlas covers
    std::vector<size_t> faceCounts;  // their faces (six or one), in order below
    std::vector<Face> faces;
};

// The static level of `world` as the renderer merges it.
Level gather(const engine::World& world);
// Places every face in the atlas (faces hidden inside other boxes get one texel) and
// returns the layout.
runtime::LightAtlas layout(Level& level);
// RGB texels of the atlas, rows from the bottom (as GL counts them).
std::vector<uint8_t> bake(const Level& level, const runtime::LightAtlas& atlas);
// The flashlight's cookie, `size` texels square, grey (rows from the top): full light to
// two thirds of the way out, a brighter lens ring, a soft fall to black at the rim (the
// cone's edge) and faint dust; a texel holds the light over kCookieScale.
std::vector<uint8_t> cookie(int size);
// Writes grey texels (rows from the top) as an 8-bit grey PNG; false with `error` set.
bool writeGreyPng(const std::string& path, int size, const std::vector<uint8_t>& grey, std::string& error);
// Writes RGB texels (rows from the bottom) as an 8-bit RGB PNG; false with `error` set.
bool writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbBottomUp, std::string& error);

}  // namespace bake
