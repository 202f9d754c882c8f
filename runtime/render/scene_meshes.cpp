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
#include "runtime/render/model_loader.h"

namespace runtime {

using engine::Vec3;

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
    if (!m || !m->enabled()) return !(k < MaterialKey{}) && !(MaterialKey{} < k);
    return k.texture == m->texture && k.color == m->color && k.emission == m->emission && k.tiling == m->tiling;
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

SceneMeshes::SceneMeshes(std::string modelsFolder, engine::Log& log) : modelsFolder_(std::move(modelsFolder)), log_(log) {}

SceneMeshes::~SceneMeshes() = default;

void SceneMeshes::clear() {
    static_.clear();
    moved_.clear();
    rest_.clear();
    reported_.clear();
    batches_.clear();
    shadowBatches_.clear();
    staticTriangles_ = 0;
    dirty_ = true;
}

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

bool SceneMeshes::rests(const engine::MeshRenderer& r) {
    const engine::SceneObject& o = r.sceneObject();
    Rest& rest = rest_[&r];
    if (rest.object != &o || rest.pose != o.poseVersion()) rest = Rest{&o, o.poseVersion(), 0, frame_};
    rest.seen = frame_;
    return ++rest.frames == kRestFrames;
}

bool SceneMeshes::resting(const engine::MeshRenderer& r) const {
    auto it = rest_.find(&r);
    return it != rest_.end() && it->second.object == &r.sceneObject() && it->second.frames >= kRestFrames &&
           !moved_.count(&r.sceneObject());
}

bool SceneMeshes::isStatic(const engine::MeshRenderer& r) const {
    const engine::SceneObject& o = r.sceneObject();
    if (moved_.count(&o)) return false;
    if (r.isStatic) return true;
    if (o.getComponent<engine::Rigidbody>()) return false;
    for (const auto* c : o.getComponents<engine::Collider>())
        if (c->isStatic && !c->isTrigger && !dynamic_cast<const engine::CharacterController*>(c)) return true;
    return false;
}

const GpuMesh* SceneMeshes::Shape::drawable() const {
    if (!gpu) gpu = std::make_unique<GpuMesh>(cpu);
    return gpu.get();
}

DrawItem SceneMeshes::item(const engine::MeshRenderer& r, const Shape& s) const {
    const engine::SceneObject& o = r.sceneObject();
    Vec3 scale = o.lossyScale();
    DrawItem d;
    d.mesh = nullptr;  // set by the caller that draws it on its own
    d.model = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation()) *
              glm::translate(glm::mat4(1), r.center * scale);
    d.material = MaterialKey::of(o);
    d.castShadows = r.castShadows;
    // World bounds of the mesh's box.
    Vec3 lo = s.lo, hi = s.hi;
    d.lo = Vec3(1e30f);
    d.hi = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        Vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        Vec3 w = Vec3(d.model * glm::vec4(c, 1));
        d.lo = glm::min(d.lo, w);
        d.hi = glm::max(d.hi, w);
    }
    d.rooms = rooms_.maskOf(d.lo, d.hi);
    return d;
}

void SceneMeshes::walk(const engine::SceneObject& o, SceneView& view, std::vector<const engine::MeshRenderer*>& statics) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
            auto it = static_.find(r);
            if (it != static_.end() && it->second.object == &o) {
                if (it->second.pose == o.poseVersion()) {
                    ++seen_;
                    statics.push_back(r);
                    if (!sameLook(it->second.look, o) || it->second.castShadows != r->castShadows) dirty_ = true;
                    continue;
                }
                moved_.insert(&o);  // it moves: drawn on its own from now on
                dirty_ = true;
            } else if (!isStatic(*r) && !moved_.count(&o) && rests(*r)) {
                dirty_ = true;  // at rest long enough: merged from now on
            } else if (!dirty_ && isStatic(*r)) {
                dirty_ = true;  // a static object shown since the last build
            }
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

void SceneMeshes::collect(const engine::World& world, SceneView& view) {
    view.dynamic.clear();
    view.lights.clear();
    view.outlines.clear();
    std::vector<const engine::MeshRenderer*> statics;
    rooms_.gather(world);
    if (rooms_.roomCount() != roomCount_) dirty_ = true;
    seen_ = 0;
    ++frame_;
    for (const auto* root : world.roots()) walk(*root, view, statics);
    for (auto it = rest_.begin(); it != rest_.end();) it = it->second.seen == frame_ ? std::next(it) : rest_.erase(it);
    if (seen_ != static_.size()) dirty_ = true;  // a static object went (hidden or destroyed)
    // The room lights as they are: a change bakes the merge again.
    std::vector<float> signature;
    for (const LightItem& l : view.lights) {
        if (l.light->flashlight) continue;
        const engine::Light& L = *l.light;
        Vec3 f = l.rotation * Vec3(0, 0, 1);
        signature.insert(signature.end(), {l.position.x, l.position.y, l.position.z, f.x, f.y, f.z, L.color.x, L.color.y, L.color.z,
                                           L.range, L.intensity, L.spotAngle, L.type == "spot" ? 1.0f : 0.0f});
    }
    if (signature != lightSignature_) {
        lightSignature_ = std::move(signature);
        dirty_ = true;
    }
    if (dirty_) rebuild(statics, view.lights);
}

namespace {

// The light of the room lights at a point, as the surface shader lights a moving object.
Vec3 bakedLight(const Vec3& p, const Vec3& n, const std::vector<LightItem>& lights) {
    Vec3 sum(0);
    for (const LightItem& l : lights) {
        const engine::Light& L = *l.light;
        if (L.flashlight || L.range <= 0 || L.intensity <= 0) continue;
        Vec3 d = l.position - p;
        float dist = glm::length(d);
        if (dist >= L.range) continue;
        Vec3 dir = dist > 1e-4f ? d / dist : Vec3(0, 1, 0);
        float att = 1 - dist / L.range;
        float cone = 1;
        if (L.type == "spot") {
            float half = glm::radians(std::clamp(L.spotAngle, 1.0f, 179.0f) * 0.5f);
            float outer = std::cos(half), inner = std::cos(half * 0.7f);
            float c = glm::dot(-dir, l.rotation * Vec3(0, 0, 1));
            float t = std::clamp((c - outer) / std::max(inner - outer, 1e-4f), 0.0f, 1.0f);
            cone = t * t * (3 - 2 * t);
        }
        sum += Vec3(L.color) * L.intensity * (att * att * cone * std::max(glm::dot(n, dir), 0.0f));
    }
    return sum;
}

}  // namespace

void SceneMeshes::rebuild(const std::vector<const engine::MeshRenderer*>& statics, const std::vector<LightItem>& lights) {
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
    std::map<Key, MeshData> merged, shadows;
    std::map<Key, RoomMask> masks;  // the rooms the parts of each merge overlap
    static_.clear();
    for (const auto* r : statics) {
        const engine::SceneObject& o = r->sceneObject();
        const Shape* s = shapeFor(*r, o.lossyScale(), kBakeEdge);
        if (!s) continue;
        DrawItem d = item(*r, *s);
        Vec3 mid = (d.lo + d.hi) * 0.5f;
        // Inside the rooms the room of the middle is the unit of merging (the merge is drawn
        // when any room one of its parts overlaps is seen); outside them (or without rooms),
        // a chunk of the level.
        int cell = rooms_.empty() ? RoomCulling::kMaxRooms : rooms_.cellOf(mid);
        bool chunked = cell == RoomCulling::kMaxRooms;
        Key k{d.material, r->castShadows, chunked ? RoomCulling::kOutside : RoomMask(1) << cell,
              chunked ? static_cast<int>(std::floor(mid.x / kChunkSize)) : 0, chunked ? static_cast<int>(std::floor(mid.z / kChunkSize)) : 0};
        masks[k] |= d.rooms;
        MeshData& m = merged[k];
        size_t first = m.vertices.size();
        m.append(s->cpu, d.model);
        for (size_t i = first; i < m.vertices.size(); ++i)
            m.vertices[i].light = bakedLight(m.vertices[i].position, m.vertices[i].normal, lights);
        if (r->castShadows)
            if (const Shape* coarse = shapeFor(*r, o.lossyScale())) {
                Key sk{MaterialKey{}, true, k.rooms, k.cx, k.cz};
                shadows[sk].append(coarse->cpu, d.model);
                masks[sk] |= d.rooms;
            }
        static_[r] = StaticEntry{&o, o.poseVersion(), d.material, r->castShadows};
    }
    batches_.clear();
    staticTriangles_ = 0;
    for (auto& [k, mesh] : merged) {
        Batch b;
        b.material = k.material;
        b.castShadows = k.castShadows;
        b.rooms = masks[k];
        b.mesh = std::make_unique<GpuMesh>(mesh);
        staticTriangles_ += static_cast<long>(mesh.triangles());
        batches_.push_back(std::move(b));
    }
    shadowBatches_.clear();
    for (auto& [k, mesh] : shadows) {
        Batch b;
        b.rooms = masks[k];
        b.mesh = std::make_unique<GpuMesh>(mesh);
        shadowBatches_.push_back(std::move(b));
    }
    ++version_;
    roomCount_ = rooms_.roomCount();
    dirty_ = false;
}

}  // namespace runtime
