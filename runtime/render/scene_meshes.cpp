// Gathering a world's drawables, merging static geometry, caching meshes.
#include "runtime/render/scene_meshes.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "runtime/core/content_path.h"
#include "runtime/core/read_file.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/model_loader.h"

namespace runtime {

using engine::Vec2;
using engine::Vec3;

// Orders looks field by field for the maps that group batches. Emission's fourth component takes
// no part, so two looks that differ just there fall into one batch.
bool MaterialKey::operator<(const MaterialKey& o) const {
    auto t = [](const MaterialKey& k) {
        return std::make_tuple(k.texture, k.color.x, k.color.y, k.color.z, k.color.w, k.emission.x, k.emission.y, k.emission.z,
                               k.tiling.x, k.tiling.y);
    };
    return t(*this) < t(o);
}

namespace {

// Whether the object's material is still `k` (without making a key of it each frame).
bool sameLook(const MaterialKey& k, const engine::SceneObject& o) {
    const auto* m = o.getComponent<engine::Material>();
    // Without an enabled Material the object has the default look, as in MaterialKey::of. There is
    // no equality operator, so equal means that neither key orders before the other.
    if (!m || !m->enabled()) return !(k < MaterialKey{}) && !(MaterialKey{} < k);
    return k.texture == m->texture && k.color == m->color && k.emission == m->emission && k.tiling == m->tiling;
}

// The face of a box a normal in its own space points out of, in primitiveMesh's order
// (+x, -x, +y, -y, +z, -z), and the metres its texture coordinates run along that face (-1:
// the plane's one face).
int faceOf(const Vec3& n) {
    // The largest component decides, with ties going to x, then y: (0, -1, 0) gives 3. The result
    // also indexes a box's charts in rebuild(), so the order of the numbers must match theirs.
    Vec3 a = glm::abs(n);
    if (a.x >= a.y && a.x >= a.z) return n.x > 0 ? 0 : 1;
    if (a.y >= a.z) return n.y > 0 ? 2 : 3;
    return n.z > 0 ? 4 : 5;
}

// For a box of 2 x 3 x 4, the +x face gives {4, 3}, the +y face {2, 4} and the +z face {2, 3}.
engine::Vec2 faceExtent(int face, const Vec3& s) {
    if (face < 0) return {s.x, s.z};
    if (face < 2) return {s.z, s.y};
    if (face < 4) return {s.x, s.z};
    return {s.x, s.y};
}

}  // namespace

MaterialKey MaterialKey::of(const engine::SceneObject& o) {
    MaterialKey k;
    if (const auto* m = o.getComponent<engine::Material>(); m && m->enabled()) {
        k.texture = m->texture;
        k.color = m->color;
        k.emission = m->emission;
        k.tiling = m->tiling;
    }
    return k;
}

SceneMeshes::SceneMeshes(std::string modelsFolder, std::string lightmapsFolder, engine::Log& log)
    : modelsFolder_(std::move(modelsFolder)), lightmapsFolder_(std::move(lightmapsFolder)), log_(log) {}

SceneMeshes::~SceneMeshes() = default;

// The maps cleared here are keyed by raw pointers to scene objects, and a later object could get
// the same address. Shapes and models are keyed by name and size and stay cached for the next
// scene. Resetting atlasLooked_ makes the next collect() load the atlas again, even for a scene of
// the same name.
void SceneMeshes::clear() {
    static_.clear();
    moved_.clear();
    rest_.clear();
    reported_.clear();
    batches_.clear();
    staticTriangles_ = 0;
    dirty_ = true;
    atlasLooked_ = false;
}

// Everything is reset before the files are tried, so each early return leaves an atlas of width 0,
// which rebuild() takes as none. atlasLooked_ is set first too, so a scene without an atlas is not
// looked up on disk again each frame.
void SceneMeshes::loadAtlas(const std::string& scene) {
    atlasLooked_ = true;
    atlasScene_ = scene;
    atlas_ = LightAtlas{};
    atlasPicture_ = engine::Texture{};
    atlasNew_ = true;  // black until a picture comes
    std::string layoutPath, picturePath, error;
    if (!contentPath(lightmapsFolder_, scene, ".json", layoutPath, error) ||
        !contentPath(lightmapsFolder_, scene, ".png", picturePath, error))
        return;  // a scene loaded from a file of another name: no atlas
    std::string text;
    FileError missing;
    if (!readFile(layoutPath, text, fileKinds::kScene, &missing)) {
        // A missing layout is normal for a scene without an atlas and stays silent; other read
        // failures are logged.
        if (missing.kind != FileError::Kind::Missing) log_.error("light atlas: " + missing.message());
        return;
    }
    LightAtlas atlas;
    engine::Texture picture;
    if (!atlas.parse(text, error)) {
        log_.error("light atlas " + layoutPath + ": " + error + "; the scene is lit per vertex");
        return;
    }
    if (!loadImageFile(picturePath, picture, error)) {
        log_.error("light atlas: " + error + "; the scene is lit per vertex");
        return;
    }
    if (picture.width != atlas.width || picture.height != atlas.height) {
        log_.error("light atlas " + picturePath + " is not the " + std::to_string(atlas.width) + " x " +
                   std::to_string(atlas.height) + " texels its layout says; the scene is lit per vertex");
        return;
    }
    // Layout and picture are taken together, once both have loaded and their sizes agree, so
    // charts are not paired with a picture of another size.
    atlas_ = std::move(atlas);
    atlasPicture_ = std::move(picture);
}

// Also returns true, with an empty texture, after a load that found no atlas, so the caller learns
// to drop the picture of the scene before.
bool SceneMeshes::takeAtlasPicture(engine::Texture& out) {
    if (!atlasNew_) return false;
    atlasNew_ = false;
    out = std::move(atlasPicture_);
    atlasPicture_ = engine::Texture{};
    return true;
}

// A failed load is cached as null, so the file is not read again. The renderer that met the
// failure enters reported_ at once, which keeps the other branch from logging it a second time;
// that branch logs a different renderer that asks for the same bad model.
const MeshData* SceneMeshes::model(const engine::MeshRenderer& r) {
    auto it = models_.find(r.model);
    if (it == models_.end()) {
        std::string path, error;
        auto mesh = std::make_unique<MeshData>();
        if (!contentPath(modelsFolder_, r.model, "", path, error) || !loadGltfModel(path, *mesh, error)) {
            log_.error("MeshRenderer on " + r.sceneObject().path() + ": model \"" + r.model + "\": " + error);
            reported_.insert(&r);
            mesh.reset();
        }
        it = models_.emplace(r.model, std::move(mesh)).first;
    } else if (!it->second && reported_.insert(&r).second) {
        log_.error("MeshRenderer on " + r.sceneObject().path() + ": model \"" + r.model + "\" could not be loaded");
    }
    return it->second.get();
}

// The scaled size is built into the vertices, so objects share a shape when mesh, size and cut
// agree: a box of 1 x 2 x 0.5 cut at 1.5 has the key "p:box 1.0000 2.0000 0.5000 1.50". Models are
// not cut; maxEdge just enters their key. Returns null for a shape that could not be made, and
// that result is cached as well.
const SceneMeshes::Shape* SceneMeshes::shapeFor(const engine::MeshRenderer& r, const Vec3& scale, float maxEdge) {
    Vec3 size = r.size * scale;
    char key[160];
    std::snprintf(key, sizeof key, "%.4f %.4f %.4f %.2f", size.x, size.y, size.z, maxEdge);
    std::string name = (r.model.empty() ? "p:" + r.mesh : "m:" + r.model) + " " + key;
    auto it = shapes_.find(name);
    if (it != shapes_.end()) return it->second->ok ? it->second.get() : nullptr;
    auto shape = std::make_unique<Shape>();
    if (!r.model.empty()) {
        if (const MeshData* m = model(r)) {
            shape->cpu.append(*m, glm::scale(glm::mat4(1), size));
            shape->ok = true;
        }
    } else if (primitiveMesh(r.mesh, size, shape->cpu, maxEdge)) {
        shape->ok = true;
    } else if (reported_.insert(&r).second) {
        log_.error("MeshRenderer on " + r.sceneObject().path() + ": unknown mesh \"" + r.mesh +
                   "\" (box, sphere, capsule, cylinder or plane)");
    }
    if (shape->ok) shape->cpu.bounds(shape->lo, shape->hi);
    const Shape* out = shape->ok ? shape.get() : nullptr;
    shapes_.emplace(name, std::move(shape));
    return out;
}

// A new pose, or another object at the same renderer address, starts the count over. The test is
// for equality, so it holds on a single frame, the 90th at one pose, and asks for one merge
// instead of one each frame.
bool SceneMeshes::rests(const engine::MeshRenderer& r) {
    const engine::SceneObject& o = r.sceneObject();
    Rest& rest = rest_[&r];
    if (rest.object != &o || rest.pose != o.poseVersion()) rest = Rest{&o, o.poseVersion(), 0, frame_};
    rest.seen = frame_;
    return ++rest.frames == kRestFrames;
}

// Looks up the count without advancing it. An object in moved_ never counts as resting, however
// long it keeps still, so a door that was opened is not merged again.
bool SceneMeshes::resting(const engine::MeshRenderer& r) const {
    auto it = rest_.find(&r);
    return it != rest_.end() && it->second.object == &r.sceneObject() && it->second.frames >= kRestFrames &&
           !moved_.count(&r.sceneObject());
}

bool SceneMeshes::isStatic(const engine::MeshRenderer& r) const { return !moved_.count(&r.sceneObject()) && isStaticRenderer(r); }

// Uploaded on first use, so shapes that serve only as a source for merging take no GPU memory.
// Needs a current GL context.
const GpuMesh* SceneMeshes::Shape::drawable() const {
    if (!gpu) gpu = std::make_unique<GpuMesh>(cpu);
    return gpu.get();
}

DrawItem SceneMeshes::item(const engine::MeshRenderer& r, const Shape& s) const {
    const engine::SceneObject& o = r.sceneObject();
    DrawItem d;
    d.mesh = nullptr;  // set by the caller that draws it on its own
    d.model = rendererModel(r);
    d.material = MaterialKey::of(o);
    d.castShadows = r.castShadows;
    // World bounds of the mesh's box.
    Vec3 lo = s.lo, hi = s.hi;
    d.lo = Vec3(1e30f);
    d.hi = Vec3(-1e30f);
    // The bits of i pick the corner: 5 is binary 101, giving hi.x, lo.y, hi.z. All eight are
    // needed because a turned box can have its world extremes at any of them.
    for (int i = 0; i < 8; ++i) {
        Vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        Vec3 w = Vec3(d.model * glm::vec4(c, 1));
        d.lo = glm::min(d.lo, w);
        d.hi = glm::max(d.hi, w);
    }
    d.rooms = rooms_.maskOf(d.lo, d.hi);
    return d;
}

// Sorts each enabled renderer into `statics` (in the merge) or view.dynamic (drawn on its own),
// and raises dirty_ when the merge no longer fits the scene. It only marks: collect() rebuilds
// after the whole tree is walked, so within a frame an object is not both merged and drawn alone.
void SceneMeshes::walk(const engine::SceneObject& o, SceneView& view, std::vector<const engine::MeshRenderer*>& statics) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
            auto it = static_.find(r);
            // The object is compared as well as the renderer, since a new renderer may sit at the
            // address of one that is gone.
            if (it != static_.end() && it->second.object == &o) {
                if (it->second.pose == o.poseVersion()) {
                    ++seen_;
                    // Listed even when nothing has changed so far: a later object or a light may
                    // still call for a rebuild, which needs all merged renderers.
                    statics.push_back(r);
                    if (!sameLook(it->second.look, o) || it->second.castShadows != r->castShadows) dirty_ = true;
                    continue;
                }
                // From here isStatic() and resting() are both false for the object, so it falls
                // through to the dynamic list, and the rebuild leaves it out of the batches.
                moved_.insert(&o);  // it moves: drawn on its own from now on
                dirty_ = true;
            } else if (!isStatic(*r) && !moved_.count(&o) && rests(*r)) {
                dirty_ = true;  // at rest long enough: merged from now on
            } else if (!dirty_ && isStatic(*r)) {
                dirty_ = true;  // a static object shown since the last build
            }
            // Renderers join `statics` only when a rebuild is due; otherwise they would be in
            // neither the batches nor the dynamic list this frame.
            if (dirty_ && (isStatic(*r) || resting(*r))) {
                statics.push_back(r);
                continue;
            }
            if (const Shape* s = shapeFor(*r, o.lossyScale())) {
                view.dynamic.push_back(item(*r, *s));
                view.dynamic.back().mesh = s->drawable();
            }
        } else if (auto* l = dynamic_cast<const engine::Light*>(c.get())) {
            view.lights.push_back({l, o.position(), o.rotation()});
        } else if (auto* h = dynamic_cast<const engine::Outline*>(c.get())) {
            if (h->strength <= 0.001f) continue;
            OutlineItem out;
            out.outline = h;
            // An outline covers the renderers of its object and of all active descendants. The
            // parts are extra items, made whether or not the same renderer is merged or in
            // view.dynamic.
            std::vector<const engine::SceneObject*> stack{&o};
            while (!stack.empty()) {
                const engine::SceneObject* p = stack.back();
                stack.pop_back();
                if (!p->activeInHierarchy()) continue;
                for (const auto* r : p->getComponents<engine::MeshRenderer>())
                    if (r->enabled())
                        if (const Shape* s = shapeFor(*r, p->lossyScale())) {
                            out.parts.push_back(item(*r, *s));
                            out.parts.back().mesh = s->drawable();
                        }
                for (const auto* ch : p->children()) stack.push_back(ch);
            }
            if (!out.parts.empty()) view.outlines.push_back(std::move(out));
        }
    }
    for (const auto* child : o.children()) walk(*child, view, statics);
}

// The order matters: rooms are gathered first because item() asks them for its mask, and frame_
// advances before the walk because rests() stamps its entries with it. The rebuild comes last,
// when the statics and the lights are complete.
void SceneMeshes::collect(const engine::World& world, SceneView& view) {
    view.dynamic.clear();
    view.lights.clear();
    view.outlines.clear();
    std::vector<const engine::MeshRenderer*> statics;
    rooms_.gather(world);
    if (!atlasLooked_ || atlasScene_ != world.activeSceneName()) {
        loadAtlas(world.activeSceneName());
        dirty_ = true;
    }
    // Just the number of rooms is compared; rooms that move without a change in number do not by
    // themselves cause a new merge.
    if (rooms_.roomCount() != roomCount_) dirty_ = true;
    seen_ = 0;
    ++frame_;
    for (const auto* root : world.roots()) walk(*root, view, statics);
    // Drops the counts of renderers not reached as resting candidates this frame: hidden,
    // destroyed, or merged by now, in which case static_ keeps track of them.
    for (auto it = rest_.begin(); it != rest_.end();) it = it->second.seen == frame_ ? std::next(it) : rest_.erase(it);
    // seen_ counts the merged renderers met unmoved: with 10 merged and one hidden, 9 are seen and
    // the merge is made again without it. The entry's pointer need not be followed, so it may
    // already be gone.
    if (seen_ != static_.size()) dirty_ = true;  // a static object went (hidden or destroyed)
    // The room lights as they are: a change bakes the merge again.
    std::vector<RoomLight> lights;
    for (const LightItem& l : view.lights)
        if (RoomLight r; roomLightOf(*l.light, l.position, l.rotation, r)) lights.push_back(r);
    std::string signature = lightSignature(lights);
    if (signature != lightSignature_) {
        lightSignature_ = std::move(signature);
        dirty_ = true;
    }
    if (dirty_) rebuild(statics, lights);
}

// Groups the statics by key, appends their geometry in world space, lights each vertex from the
// atlas or from the room lights, and uploads one batch per key. static_ is filled anew with the
// pose and look each part was merged with, which walk() compares against on later frames.
void SceneMeshes::rebuild(const std::vector<const engine::MeshRenderer*>& statics, const std::vector<RoomLight>& lights) {
    struct Key {
        MaterialKey material;
        bool castShadows;
        RoomMask rooms;
        int cx, cz;
        bool operator<(const Key& o) const {
            if (material < o.material) return true;
            if (o.material < material) return false;
            return std::tie(castShadows, rooms, cx, cz) < std::tie(o.castShadows, o.rooms, o.cx, o.cz);
        }
    };
    std::map<Key, MeshData> merged;
    std::map<Key, RoomMask> masks;  // the rooms the parts of each merge overlap
    static_.clear();
    // The atlas lights what it was baked for: the same room lights, the boxes where they were.
    const bool atlasLit = atlas_.width > 0 && atlas_.lights == lightSignature_;
    const engine::Vec2 unlit = atlas_.unlit();
    charted_ = 0;
    for (const auto* r : statics) {
        const engine::SceneObject& o = r->sceneObject();
        const BoxCharts* charts = nullptr;
        // Objects merged for having kept still are not static renderers and take vertex light,
        // even where a chart would match. A static box the atlas has no chart for gets null from
        // find() and does the same.
        if (atlasLit && isChartable(*r) && !moved_.count(&o) && isStaticRenderer(*r))
            charts = atlas_.find(chartKey(rendererModel(*r), rendererSize(*r)));
        // The cut is part of the shape's cache key, so this is a different shape from the uncut
        // one that walk() draws dynamic objects with.
        const Shape* s = shapeFor(*r, o.lossyScale(), charts ? kChartEdge : kBakeEdge);
        if (!s) continue;
        DrawItem d = item(*r, *s);
        Vec3 mid = (d.lo + d.hi) * 0.5f;
        // Inside the rooms the room of the middle is the unit of merging (the merge is drawn
        // when any room one of its parts overlaps is seen); outside them (or without rooms),
        // a chunk of the level.
        int cell = rooms_.empty() ? RoomCulling::kMaxRooms : rooms_.cellOf(mid);
        bool chunked = cell == RoomCulling::kMaxRooms;
        // floor() keeps chunks equal in size across zero: with kChunkSize 6, x = -1 gives -1 and x
        // = 13 gives 2, where a bare cast would put everything from -5 to 5 into chunk 0. In a
        // room cx and cz stay 0, so the room is not split.
        Key k{d.material, r->castShadows, chunked ? RoomCulling::kOutside : RoomMask(1) << cell,
              chunked ? static_cast<int>(std::floor(mid.x / kChunkSize)) : 0,
              chunked ? static_cast<int>(std::floor(mid.z / kChunkSize)) : 0};
        // The key names one cell, but a part may reach into others: a wall between two rooms is
        // grouped under one of them and must be drawn when either is seen.
        masks[k] |= d.rooms;
        MeshData& m = merged[k];
        // Where this part's vertices begin in the merge; the loops below touch only these, and i -
        // first finds the same vertex in the shape.
        size_t first = m.vertices.size();
        m.append(s->cpu, d.model);
        if (charts) {
            // Each vertex's place on its face, from the face's texture coordinates (metres
            // along its edges) and the face it lies on (by its normal in the mesh's space).
            ++charted_;
            Vec3 size = rendererSize(*r);
            for (size_t i = first; i < m.vertices.size(); ++i) {
                const Vertex& v = s->cpu.vertices[i - first];
                // A single chart means a plane: its chart is at index 0, and -1 selects the
                // plane's extent.
                int face = charts->size() == 1 ? 0 : faceOf(v.normal);
                Vec2 extent = faceExtent(charts->size() == 1 ? -1 : face, size);
                // Turns metres into a fraction of the face: 3 along a 4 metre edge gives 0.75. A
                // face with no extent gets 0 instead of a division by zero.
                float u = std::abs(extent.x) > 1e-6f ? v.uv.x / extent.x : 0,
                      w = std::abs(extent.y) > 1e-6f ? v.uv.y / extent.y : 0;
                m.vertices[i].lightUv = atlas_.at((*charts)[static_cast<size_t>(face)], u, w);
            }
        } else {
            for (size_t i = first; i < m.vertices.size(); ++i) {
                // Position and normal are read from the merge, not from the shape, because the
                // lights are in world space and append() has applied the model matrix. lightUv
                // points to the atlas's unlit place, as this vertex carries its room light itself.
                m.vertices[i].light = lightAt(lights, m.vertices[i].position, m.vertices[i].normal);
                m.vertices[i].lightUv = unlit;
            }
        }
        static_[r] = StaticEntry{&o, o.poseVersion(), d.material, r->castShadows};
    }
    batches_.clear();
    staticTriangles_ = 0;
    for (auto& [k, mesh] : merged) {
        Batch b;
        b.material = k.material;
        b.castShadows = k.castShadows;
        // The union of the rooms of all parts, not the single cell in the key.
        b.rooms = masks[k];
        b.mesh = std::make_unique<GpuMesh>(mesh);
        staticTriangles_ += static_cast<long>(mesh.triangles());
        batches_.push_back(std::move(b));
    }
    // Tells users of batches() that the old meshes are gone: batches_.clear() above freed them, so
    // pointers kept from before no longer hold.
    ++version_;
    roomCount_ = rooms_.roomCount();
    dirty_ = false;
}

}  // namespace runtime
