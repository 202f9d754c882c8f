// What the renderer draws of a world, gathered once a frame: the static geometry merged per
// material and per room (engine::Room; chunks of the level outside the rooms) (built on the first frame of a scene, rebuilt when a
// static object is hidden, shown, moved or destroyed, or a room light changes; an object
// that moved is drawn on its own from then on; a merged object's new material or shadow
// flag merges again). Objects that may move (doors, drawers,
// keys, locks) are merged too once they have kept still for kRestFrames frames, until they
// move: then they are drawn on their own for good. with the room lights baked into its
// vertices, the other mesh renderers one by one, the lights and the outlined
// objects. Meshes of primitives and glTF models are made at their size and cached (a model
// by its file name; a bad or missing model logs one line naming the object and draws
// nothing). Knows the engine's components only, and GL through GpuMesh.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/highlight.h"
#include "engine/render.h"
#include "engine/world.h"
#include "runtime/render/gpu_mesh.h"
#include "runtime/render/room_culling.h"

namespace runtime {

// The look of a surface, as the batches are grouped.
struct MaterialKey {
    std::string texture;
    engine::Color color{0.8f, 0.8f, 0.8f, 1};
    engine::Color emission{0, 0, 0, 1};
    engine::Vec2 tiling{1, 1};
    bool operator<(const MaterialKey& o) const;
    static MaterialKey of(const engine::SceneObject& o);
};

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1};
    MaterialKey material;
    bool castShadows = true;
    engine::Vec3 lo{0, 0, 0}, hi{0, 0, 0};  // world bounds
    RoomMask rooms = RoomCulling::kAll;      // the rooms it overlaps
};

struct Batch {
    MaterialKey material;
    bool castShadows = true;
    RoomMask rooms = RoomCulling::kAll;
    std::unique_ptr<GpuMesh> mesh;
};

struct LightItem {
    const engine::Light* light = nullptr;
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation{1, 0, 0, 0};  // the object's: a spot shines along its forward (+z)
};

struct OutlineItem {
    const engine::Outline* outline = nullptr;
    std::vector<DrawItem> parts;
};

struct SceneView {
    std::vector<DrawItem> dynamic;
    std::vector<LightItem> lights;
    std::vector<OutlineItem> outlines;
};

class SceneMeshes {
public:
    static constexpr float kChunkSize = 6;  // metres, the side of a static chunk
    static constexpr float kBakeEdge = 1.5f;  // metres: static faces are cut this fine for baked light
    static constexpr int kRestFrames = 90;    // a moving object still this many frames is merged too

    SceneMeshes(std::string modelsFolder, engine::Log& log);
    ~SceneMeshes();
    // Forgets the scene's objects (they are about to go).
    void clear();
    // Gathers the world's visible renderers, lights and outlines.
    void collect(const engine::World& world, SceneView& view);
    const std::vector<Batch>& batches() const { return batches_; }
    // The static shadow casters merged per room whatever their material, cut no finer than
    // their shape needs (the shadow map wants depth only).
    const std::vector<Batch>& shadowBatches() const { return shadowBatches_; }
    // Counts the merges made: a new number means new static geometry.
    int version() const { return version_; }
    // The rooms and portals as they were at the last collect().
    const RoomCulling& rooms() const { return rooms_; }
    // Triangles of all static batches.
    long staticTriangles() const { return staticTriangles_; }

private:
    struct Shape {
        MeshData cpu;
        engine::Vec3 lo{0, 0, 0}, hi{0, 0, 0};
        mutable std::unique_ptr<GpuMesh> gpu;  // uploaded when first drawn on its own
        bool ok = false;
        const GpuMesh* drawable() const;
    };
    struct StaticEntry {
        const engine::SceneObject* object;
        uint64_t pose;
        MaterialKey look;  // as merged: a change merges again
        bool castShadows;
    };
    const Shape* shapeFor(const engine::MeshRenderer& r, const engine::Vec3& scale, float maxEdge = 0);
    const MeshData* model(const engine::MeshRenderer& r);
    bool isStatic(const engine::MeshRenderer& r) const;
    // Counts another frame of a moving renderer's object at rest: true on the frame it has
    // rested long enough to be merged. `resting` tells whether it has.
    bool rests(const engine::MeshRenderer& r);
    bool resting(const engine::MeshRenderer& r) const;
    void walk(const engine::SceneObject& o, SceneView& view, std::vector<const engine::MeshRenderer*>& statics);
    void rebuild(const std::vector<const engine::MeshRenderer*>& statics, const std::vector<LightItem>& lights);
    DrawItem item(const engine::MeshRenderer& r, const Shape& s) const;

    std::string modelsFolder_;
    engine::Log& log_;
    std::map<std::string, std::unique_ptr<Shape>> shapes_;      // by mesh or model and size
    std::map<std::string, std::unique_ptr<MeshData>> models_;   // by file name; null when bad
    std::set<const engine::MeshRenderer*> reported_;            // bad ones, logged once
    std::unordered_map<const engine::MeshRenderer*, StaticEntry> static_;
    std::set<const engine::SceneObject*> moved_;                // merged ones that moved: dynamic now
    struct Rest {
        const engine::SceneObject* object = nullptr;
        uint64_t pose = 0;
        int frames = 0;     // at this pose
        uint64_t seen = 0;  // the frame it was last walked
    };
    std::unordered_map<const engine::MeshRenderer*, Rest> rest_;  // renderers not static, by time at rest
    uint64_t frame_ = 0;
    std::vector<Batch> batches_, shadowBatches_;
    int version_ = 0;
    RoomCulling rooms_;
    int roomCount_ = 0;  // the rooms the merge was grouped by
    bool dirty_ = true;
    std::vector<float> lightSignature_;  // the room lights the merge was lit by
    size_t seen_ = 0;
    long staticTriangles_ = 0;
};

}  // namespace runtime
