// Gathering the static level, laying out its faces and baking the room light with shadows.
#include "tools/light_baker.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "engine/object.h"
#include "runtime/render/mesh_data.h"
#include "runtime/render/room_culling.h"

namespace bake {

using engine::Vec3;

namespace {

// Both the shadow rays and the inside-box probes start this far out along the face's normal. At
// zero they would begin on the surface of the box that owns the face, and that box would shadow
// its own texels.
constexpr float kLift = 0.02f;               // metres a texel's ray starts off its face
constexpr float kLightRadius = 0.15f;        // metres: the lamp as seen from a surface, for soft shadows
// Sixteen points give seventeen possible shadow levels for a lamp, from 0/16 to 16/16. The cost of
// baking grows in step with this number.
constexpr int kLightSamples = 16;            // points on the lamp a texel looks at
constexpr int kAtlasStep = 4;                // the atlas's sides are a multiple of this
constexpr float kDoorHalfThickness = 0.02f;  // metres: a shut doorway as a caster

// Depth first: an object's own components, then its children. An inactive or destroyed object
// returns before the recursion, so its whole subtree is left out. The visiting order fixes the
// order of keys, faces and lights, which the later steps rely on.
void walk(const engine::SceneObject& o, Level& level, std::set<std::string>& seen) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (const auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
            if (!runtime::isStaticRenderer(*r) || !r->model.empty()) continue;
            glm::mat4 model = runtime::rendererModel(*r);
            Vec3 size = runtime::rendererSize(*r);
            runtime::MeshData mesh;
            if (!runtime::primitiveMesh(r->mesh, size, mesh)) continue;
            runtime::MeshData world;
            world.append(mesh, model);
            if (r->castShadows) {
                Caster k;
                // A chartable shape is tested as a box in its own space. Any other shape is kept
                // as world triangles, which are slower to test but follow its outline.
                k.box = runtime::isChartable(*r);
                k.toLocal = glm::inverse(model);
                Vec3 lo, hi;
                mesh.bounds(lo, hi);  // a box and a plane lie round their origin
                k.half = (hi - lo) * 0.5f;
                world.bounds(k.lo, k.hi);
                if (!k.box)
                    for (uint32_t i : world.indices) k.triangles.push_back(world.vertices[i].position);
                level.casters.push_back(std::move(k));
            }
            if (!runtime::isChartable(*r)) continue;
            std::string key = runtime::chartKey(model, size);
            // Renderers with an equal key share one entry and one set of faces. The caster was
            // stored above this check, so a duplicate still casts, and so does a shape that gets
            // no chart.
            if (!seen.insert(key).second) continue;
            level.keys.push_back(key);
            // Each face has four vertices of its own, so 24 vertices make six faces and 4 make
            // one.
            level.faceCounts.push_back(world.vertices.size() / 4);
            for (size_t f = 0; f < world.vertices.size() / 4; ++f) {
                const auto& v = world.vertices;
                Face face;
                face.a = v[4 * f].position;
                face.b = v[4 * f + 1].position;
                // The fourth corner is not stored: wherever it is needed it is worked out as b + d
                // - a, which holds because the face is a parallelogram.
                face.d = v[4 * f + 2].position;
                face.normal = v[4 * f].normal;
                level.faces.push_back(face);
            }
        } else if (const auto* l = dynamic_cast<const engine::Light*>(c.get())) {
            if (runtime::RoomLight light; runtime::roomLightOf(*l, o.position(), o.rotation(), light))
                level.lights.push_back(light);
        }
    }
    for (const auto* child : o.children()) walk(*child, level, seen);
}

// The comparisons are strict, so a point on the surface is outside and a plane, whose half size is
// zero along one axis, contains nothing. Triangle casters answer false too, so they can shadow a
// face but never hide it.
bool insideBox(const Caster& k, const Vec3& p) {
    if (!k.box) return false;
    Vec3 q = Vec3(k.toLocal * glm::vec4(p, 1));
    return std::abs(q.x) < k.half.x && std::abs(q.y) < k.half.y && std::abs(q.z) < k.half.z;
}

// Whether the segment p..q meets the box [lo, hi] (between its ends).
bool segmentHitsBounds(const Vec3& p, const Vec3& q, const Vec3& lo, const Vec3& hi) {
    // Narrows the stretch of the segment that lies between each pair of planes in turn. If x
    // allows 0.4..0.6 and y allows 0.7..0.9, t0 becomes 0.7 and t1 stays 0.6, so there is no hit.
    // Equal values still count as a hit, which lets a box without thickness block.
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        float d = q[i] - p[i];
        // Along this axis the segment hardly moves and the division below would blow up, so it is
        // enough that its start lies between the two planes.
        if (std::abs(d) < 1e-9f) {
            if (p[i] < lo[i] || p[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - p[i]) / d, b = (hi[i] - p[i]) / d;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

bool blocks(const Caster& k, const Vec3& p, const Vec3& q) {
    // A cheap test in world space that spares most work on distant casters; a turned box fills
    // only part of these bounds, so a hit here still needs the exact test.
    if (!segmentHitsBounds(p, q, k.lo, k.hi)) return false;
    if (k.box) {
        // The inverse pose keeps straight lines straight and keeps fractions along them, so a
        // turned box can be tested as an upright one round the origin.
        Vec3 a = Vec3(k.toLocal * glm::vec4(p, 1)), b = Vec3(k.toLocal * glm::vec4(q, 1));
        return segmentHitsBounds(a, b, -k.half, k.half);
    }
    Vec3 dir = q - p;
    for (size_t i = 0; i + 2 < k.triangles.size(); i += 3) {
        // Moller-Trumbore, both sides, within the segment.
        Vec3 e1 = k.triangles[i + 1] - k.triangles[i], e2 = k.triangles[i + 2] - k.triangles[i];
        Vec3 h = glm::cross(dir, e2);
        float det = glm::dot(e1, h);
        // The segment runs along the triangle's plane, or the triangle has no area; dividing by
        // det would give meaningless numbers.
        if (std::abs(det) < 1e-12f) continue;
        float inv = 1 / det;
        Vec3 s = p - k.triangles[i];
        float u = inv * glm::dot(s, h);
        if (u < 0 || u > 1) continue;
        Vec3 qv = glm::cross(s, e1);
        float v = inv * glm::dot(dir, qv);
        if (v < 0 || u + v > 1) continue;
        float t = inv * glm::dot(e2, qv);
        // Leaves out both ends, so a triangle that only touches the start or the lamp point does
        // not block.
        if (t > 1e-4f && t < 1 - 1e-4f) return true;
    }
    return false;
}

// Points on a small sphere round the lamp (a golden-angle spiral: fixed, even).
std::vector<Vec3> lampPoints() {
    // Heights are spaced evenly from 0.9375 down to -0.9375 for sixteen points, and r puts each on
    // the unit sphere before the scaling. Equal steps in height cover equal areas of a sphere, so
    // no part of the lamp counts for more.
    std::vector<Vec3> out;
    for (int i = 0; i < kLightSamples; ++i) {
        float y = 1 - (2 * static_cast<float>(i) + 1) / kLightSamples;
        float r = std::sqrt(std::max(0.0f, 1 - y * y));
        float phi = 2.39996323f * static_cast<float>(i);
        out.push_back(Vec3(r * std::cos(phi), y, r * std::sin(phi)) * kLightRadius);
    }
    return out;
}

// Light equal to kLightScale becomes 255 and half of it 128; anything brighter is cut to 255.
uint8_t texel(float light) {
    return static_cast<uint8_t>(std::clamp(std::lround(light / runtime::kLightScale * 255.0f), 0L, 255L));
}

}  // namespace

// Every caster and light has to be in the level before layout runs, since layout decides from them
// which faces shrink to one texel.
Level gather(const engine::World& world) {
    Level level;
    std::set<std::string> seen;
    for (const auto* root : world.roots()) walk(*root, level, seen);
    // A shut door stops the light as a wall does (doors may move, so they are not in the
    // level; the house's doors start shut and the light is baked with them so).
    runtime::RoomCulling rooms;
    rooms.gather(world);
    for (const auto& c : rooms.shutOpenings()) {
        // The corners run round the opening: 0 to 1 is one side, 0 to 3 the side next to it, and 0
        // and 2 are opposite, so their mean is the centre.
        Vec3 across = c[1] - c[0], up = c[3] - c[0];
        Vec3 n = glm::normalize(glm::cross(across, up));
        glm::mat4 pose(glm::vec4(glm::normalize(across), 0), glm::vec4(glm::normalize(up), 0), glm::vec4(n, 0),
                       glm::vec4((c[0] + c[2]) * 0.5f, 1));
        Caster k;
        k.toLocal = glm::inverse(pose);
        k.half = Vec3(glm::length(across) * 0.5f, glm::length(up) * 0.5f, kDoorHalfThickness);
        // The margin gives an opening that lies flat along an axis some depth, so that its bounds
        // hold the whole thin box.
        k.lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])) - Vec3(kDoorHalfThickness);
        k.hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3])) + Vec3(kDoorHalfThickness);
        level.casters.push_back(k);
    }
    return level;
}

// Sets each face's size and chart inside the level as well as returning the atlas. bake reads the
// charts from the level, so this must run first, on the same level.
runtime::LightAtlas layout(Level& level) {
    // A face whose middle and quarters, just off it, lie inside other boxes is never seen:
    // one texel.
    long area = 4;
    for (Face& f : level.faces) {
        bool hidden = true;
        for (Vec3 at :
             {Vec3(0.5f, 0.5f, 0), Vec3(0.25f, 0.25f, 0), Vec3(0.75f, 0.25f, 0), Vec3(0.25f, 0.75f, 0), Vec3(0.75f, 0.75f, 0)}) {
            Vec3 p = f.a + (f.b - f.a) * at.x + (f.d - f.a) * at.y + f.normal * kLift;
            // The five points need not lie in the same box: a face covered half by one box and
            // half by another is hidden too. One point in the open is enough to keep it full size.
            hidden = hidden &&
                     std::any_of(level.casters.begin(), level.casters.end(), [&](const Caster& k) { return insideBox(k, p); });
        }
        // So is a face no lamp reaches: out of range, or behind it.
        Vec3 c = f.b + f.d - f.a, lo = glm::min(glm::min(f.a, f.b), glm::min(f.d, c)),
             hi = glm::max(glm::max(f.a, f.b), glm::max(f.d, c));
        // The clamp finds the point of the face's bounds nearest the lamp, so a face partly within
        // range counts as reached. With no lights at all none_of is true and every face becomes
        // one texel.
        hidden = hidden || std::none_of(level.lights.begin(), level.lights.end(), [&](const runtime::RoomLight& l) {
                     return glm::length(glm::clamp(l.position, lo, hi) - l.position) < l.range &&
                            glm::dot(l.position - f.a, f.normal) > 0;
                 });
        f.w = hidden ? 1 : runtime::chartTexels(glm::length(f.b - f.a));
        f.h = hidden ? 1 : runtime::chartTexels(glm::length(f.d - f.a));
        // The two extra texels each way are the border that bake fills round the chart.
        area += static_cast<long>(f.w + 2) * (f.h + 2);
    }
    // Only indices are sorted. The faces stay in the order gathered, because keys and faceCounts
    // find their faces by position. The stable sort keeps faces of equal size in that order, so
    // the layout is the same on each run.
    std::vector<size_t> order(level.faces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const Face &a = level.faces[x], &b = level.faces[y];
        return a.h != b.h ? a.h > b.h : a.w > b.w;
    });
    int widest = 2;
    for (const Face& f : level.faces) widest = std::max(widest, f.w + 2);
    // Aims at a roughly square atlas with 5 % to spare for gaps at the shelf ends. An area of
    // 10000 gives 105, which the next line rounds up to 108. Taking the widest face into account
    // ensures that every tile fits on an empty shelf.
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.05)));
    width = (width + kAtlasStep - 1) / kAtlasStep * kAtlasStep;
    // Shelves, tallest first; the first begins after the black 2 x 2 texels at (0, 0).
    int x = 2, y = 0, shelf = 2;
    for (size_t i : order) {
        Face& f = level.faces[i];
        if (x + f.w + 2 > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // The chart begins one texel inside its tile, so the border to its left and below stays
        // within the atlas.
        f.chart = runtime::Chart{x + 1, y + 1, f.w, f.h};
        x += f.w + 2;
        shelf = std::max(shelf, f.h + 2);
    }
    runtime::LightAtlas atlas;
    atlas.width = width;
    atlas.height = (y + shelf + kAtlasStep - 1) / kAtlasStep * kAtlasStep;
    atlas.lights = runtime::lightSignature(level.lights);
    // Steps through the faces in the same order as the keys: with counts 6, 1, 6 the boxes start
    // at faces 0, 6 and 7.
    size_t first = 0;
    for (size_t b = 0; b < level.keys.size(); ++b) {
        runtime::BoxCharts charts;
        for (size_t f = 0; f < level.faceCounts[b]; ++f) charts.push_back(level.faces[first + f].chart);
        first += level.faceCounts[b];
        atlas.boxes.emplace(level.keys[b], charts);
    }
    return atlas;
}

// Starts all black, so the corner texels and the gaps between tiles stay at zero. Each face is
// lit, repaired and then written with its border before the next one begins.
std::vector<uint8_t> bake(const Level& level, const runtime::LightAtlas& atlas) {
    std::vector<uint8_t> rgb(static_cast<size_t>(atlas.width) * atlas.height * 3, 0);
    const std::vector<Vec3> lamp = lampPoints();
    // The casters of each light: what its range reaches, less what holds the lamp itself.
    std::vector<std::vector<const Caster*>> reach(level.lights.size());
    for (size_t i = 0; i < level.lights.size(); ++i) {
        const runtime::RoomLight& l = level.lights[i];
        Vec3 lo = l.position - Vec3(l.range), hi = l.position + Vec3(l.range);
        for (const Caster& k : level.casters) {
            // A lamp within 3 cm of a caster's bounds ignores that caster, otherwise its own shade
            // or fitting would block every ray. The test uses the bounds, so an open shape round a
            // lamp is left out as well.
            bool holds = glm::all(glm::lessThanEqual(k.lo - Vec3(0.03f), l.position)) &&
                         glm::all(glm::lessThanEqual(l.position, k.hi + Vec3(0.03f)));
            // The cube round the light's range holds the whole sphere, so this may keep a caster
            // too many but does not lose one that matters.
            bool near = glm::all(glm::lessThanEqual(k.lo, hi)) && glm::all(glm::lessThanEqual(lo, k.hi));
            if (near && !holds) reach[i].push_back(&k);
        }
    }
    std::vector<Vec3> light;
    std::vector<char> valid;
    std::vector<const Caster*> near;
    for (const Face& f : level.faces) {
        const int w = f.chart.w, h = f.chart.h;
        light.assign(static_cast<size_t>(w) * h, Vec3(0));
        valid.assign(static_cast<size_t>(w) * h, 1);
        Vec3 flo = glm::min(glm::min(f.a, f.b), glm::min(f.d, f.b + f.d - f.a)),
             fhi = glm::max(glm::max(f.a, f.b), glm::max(f.d, f.b + f.d - f.a));
        for (size_t li = 0; li < level.lights.size(); ++li) {
            const runtime::RoomLight& l = level.lights[li];
            // The casters between this face and this lamp.
            Vec3 lo = glm::min(flo, l.position - Vec3(kLightRadius)) - Vec3(kLift),
                 hi = glm::max(fhi, l.position + Vec3(kLightRadius)) + Vec3(kLift);
            near.clear();
            for (const Caster* k : reach[li])
                if (glm::all(glm::lessThanEqual(k->lo, hi)) && glm::all(glm::lessThanEqual(lo, k->hi))) near.push_back(k);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    // The middle of the texel: with w of 4 the columns lie at 0.125, 0.375, 0.625
                    // and 0.875 of the way from a to b.
                    Vec3 p = f.a + (f.b - f.a) * ((static_cast<float>(i) + 0.5f) / w) +
                             (f.d - f.a) * ((static_cast<float>(j) + 0.5f) / h);
                    Vec3 direct = runtime::lightFrom(l, p, f.normal);
                    // A texel the lamp does not light needs no rays, which saves up to sixteen
                    // tests against every near caster.
                    if (direct.x + direct.y + direct.z <= 0) continue;
                    Vec3 start = p + f.normal * kLift;
                    int open = 0;
                    for (const Vec3& s : lamp) {
                        Vec3 end = l.position + s;
                        bool hit = false;
                        for (const Caster* k : near)
                            if (blocks(*k, start, end)) {
                                hit = true;
                                break;
                            }
                        open += hit ? 0 : 1;
                    }
                    // The unshadowed light is scaled by the share of the lamp seen, so 12 open
                    // points of 16 give 0.75 of it. Lamps add up.
                    light[static_cast<size_t>(j) * w + i] += direct * (static_cast<float>(open) / kLightSamples);
                }
        }
        // Texels whose middle lies inside another box (where a wall stands on the floor) take
        // the light of their seen neighbours, so that filtering does not darken the seam.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                Vec3 p = f.a + (f.b - f.a) * ((static_cast<float>(i) + 0.5f) / w) +
                         (f.d - f.a) * ((static_cast<float>(j) + 0.5f) / h) + f.normal * kLift;
                for (const Caster& k : level.casters)
                    if (insideBox(k, p)) {
                        valid[static_cast<size_t>(j) * w + i] = 0;
                        break;
                    }
            }
        // Each pass carries light one texel further in. A covered texel more than three steps from
        // a seen one keeps the light computed for it above.
        for (int pass = 0; pass < 3; ++pass) {
            // Texels filled in this pass count as sources only in the next, so the result does not
            // depend on the scan order.
            std::vector<char> next = valid;
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    if (valid[static_cast<size_t>(j) * w + i]) continue;
                    Vec3 sum(0);
                    int n = 0;
                    for (int dj = -1; dj <= 1; ++dj)
                        for (int di = -1; di <= 1; ++di) {
                            int x = i + di, y = j + dj;
                            if (x < 0 || y < 0 || x >= w || y >= h || !valid[static_cast<size_t>(y) * w + x]) continue;
                            sum += light[static_cast<size_t>(y) * w + x];
                            ++n;
                        }
                    if (n) {
                        light[static_cast<size_t>(j) * w + i] = sum / static_cast<float>(n);
                        next[static_cast<size_t>(j) * w + i] = 1;
                    }
                }
            valid = std::move(next);
        }
        // The chart and its border (the edge texels once more).
        for (int j = -1; j <= h; ++j)
            for (int i = -1; i <= w; ++i) {
                // Clamping repeats the nearest edge texel, corners included: column -1 takes
                // column 0 and column w takes w - 1. Filtering at the chart's edge then blends
                // with the same light, not with a neighbouring chart.
                const Vec3& v = light[static_cast<size_t>(std::clamp(j, 0, h - 1)) * w + std::clamp(i, 0, w - 1)];
                size_t at = (static_cast<size_t>(f.chart.y + j) * atlas.width + (f.chart.x + i)) * 3;
                rgb[at] = texel(v.x);
                rgb[at + 1] = texel(v.y);
                rgb[at + 2] = texel(v.z);
            }
    }
    return rgb;
}

namespace {

// Rows from the top, `channels` 1 (grey) or 3 (RGB).
bool writePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& texels, bool bottomUp,
              std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile because it is changed after setjmp and read after a possible longjmp, when an
    // ordinary local could hold a stale value.
    volatile bool ok = png && info;
    // libpng reports an error by jumping back here, which makes setjmp return nonzero; the cleanup
    // below then runs as it does after success.
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int r = 0; r < height; ++r) {
            // PNG stores the top row first, so texels counted from the bottom are read in reverse:
            // with a height of 4, row 0 takes y 3.
            int y = bottomUp ? height - 1 - r : r;
            png_write_row(png, const_cast<png_bytep>(texels.data() + static_cast<size_t>(y) * width * channels));
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may reach the disk only now, so a full disk can show up as a failed close.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) error = path + ": the PNG could not be written";
    return ok;
}

// A fixed hash of a texel to 0..1.
float hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the large products are the same everywhere.
    // Negative cells, which cookie asks for at its edges, convert in a defined way too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

}  // namespace

bool writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
    return writePng(path, width, height, 3, rgb, true, error);
}

bool writeGreyPng(const std::string& path, int size, const std::vector<uint8_t>& grey, std::string& error) {
    return writePng(path, size, size, 1, grey, false, error);
}

std::vector<uint8_t> cookie(int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size);
    // A bell curve that is 1 at `at` and about 0.37 one width to either side.
    auto bump = [](float r, float at, float width) { return std::exp(-((r - at) / width) * ((r - at) / width)); };
    // Dust: a grain and a few soft specks, each from the fixed hash.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / size * 2 - 1, v = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            float r = std::sqrt(u * u + v * v) / 0.97f;  // the rim a texel and a half inside the edge
            // Stays 1 up to r 0.68 and reaches 0 at r 1; at r 0.84 it is 0.5. The next line
            // smooths both ends, so neither shows as a hard ring. Everything after only
            // multiplies, so beyond the rim the light stays zero.
            float t = std::clamp((1 - r) / (1 - 0.68f), 0.0f, 1.0f);
            float light = t * t * (3 - 2 * t);
            // Brightens by up to 16 % round r 0.62 and darkens by up to 7 % round r 0.45, so light
            // can rise above 1 here.
            light *= 1 + 0.16f * bump(r, 0.62f, 0.05f) - 0.07f * bump(r, 0.45f, 0.08f);
            float grain =
                0.25f * (hash(x / 2, y / 2) + hash(x / 2 + 1, y / 2) + hash(x / 2, y / 2 + 1) + hash(x / 2 + 1, y / 2 + 1));
            // Specks: one in a few cells of 8 x 8 texels, a soft round blot somewhere in it.
            float speck = 1;
            // A speck may sit close to its cell's side and spread over it, so the eight
            // neighbouring cells are looked at too; otherwise blots would be cut off along the
            // grid.
            for (int cy = y / 8 - 1; cy <= y / 8 + 1; ++cy)
                for (int cx = x / 8 - 1; cx <= x / 8 + 1; ++cx) {
                    // About one cell in eight passes. The offsets keep this choice apart from the
                    // hashes that place the speck.
                    if (hash(cx + 101, cy + 37) < 0.88f) continue;
                    float sx = (static_cast<float>(cx) + hash(cx, cy + 7)) * 8,
                          sy = (static_cast<float>(cy) + hash(cx + 3, cy)) * 8;
                    float d2 = ((static_cast<float>(x) - sx) * (static_cast<float>(x) - sx) +
                                (static_cast<float>(y) - sy) * (static_cast<float>(y) - sy)) /
                               5.0f;
                    // At its middle a speck takes away 12 %; where several overlap their factors
                    // multiply, so the light never turns negative.
                    speck *= 1 - 0.12f * std::exp(-d2);
                }
            // The grain runs from 0 to 1, so it changes the light by at most 3 % either way.
            light *= (0.97f + 0.06f * grain) * speck;
            out[static_cast<size_t>(y) * size + x] =
                static_cast<uint8_t>(std::clamp(std::lround(light / runtime::kCookieScale * 255.0f), 0L, 255L));
        }
    return out;
}

}  // namespace bake
