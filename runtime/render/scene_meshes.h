// What the renderer draws of a world, gathered once a frame: the static geometry merged per
// material and per room (engine::Room; chunks of the level outside the rooms), built on the
// first frame of a scene and again when a static object is hidden, shown, moved or
// destroyed, a merged object's material or shadow flag changes, or a room light changes.
// Static boxes take their room light from the scene's light atlas
// (runtime/render/light_atlas.h: content/lightmaps/SCENE.json and .png, baked with shadows
// by tools/make_lighting) and are drawn as coarse as their shape is; what the atlas does not
// cover (other shapes, boxes moved or added since the bake, every object when the lights
// differ from the bake) has the room light baked into its vertices, its flat faces cut
// kBakeEdge fine for it; faces lit from the atlas are cut kChartEdge fine (see there). An object that moved is drawn on its own from then on. Objects that
// may move (doors, drawers, keys, locks) are merged too once they have kept still for
// kRestFrames frames, until they move: then they are drawn on their own for good. The other
// mesh renderers are drawn one by one, lit per vertex by the nearest lights; the lights and
// the outlined objects are gathered too. Meshes of primitives and glTF models are made at
// their size and cached (a model by its file name; a bad or missing model logs one line
// naming the object and draws nothing). Knows the engine's components only, and GL through
// GpuMesh.
// Depends on the engine's world and render components, and OpenGL through GpuMesh.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/highlight.h"
#include "engine/render.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "runtime/render/gpu_mesh.h"
#include "runtime/render/light_atlas.h"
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
    RoomMask rooms = RoomCulling::kAll;     // the rooms it overlaps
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
    static constexpr float kChunkSize = 6;    // metres, the side of a static chunk
    static constexpr float kBakeEdge = 1.5f;  // metres: faces lit per vertex are cut this fine
    // Metres: faces lit from the atlas are cut this fine too, for the fog reckoned per vertex
    // and because the browser's software WebGL draws faces that reach metres behind the eye
    // wrongly (the floor under the player came out grey with white patches at 4 m).
    static constexpr float kChartEdge = 1.5f;
    static constexpr int kRestFrames = 90;  // a moving object still this many frames is merged too

    // Models are read from `modelsFolder`, light atlases from `lightmapsFolder`.
    SceneMeshes(std::string modelsFolder, std::string lightmapsFolder, engine::Log& log);
    ~SceneMeshes();
    // Forgets the scene's objects (they are about to go).
    void clear();
    // Gathers the world's visible renderers, lights and outlines.
    void collect(const engine::World& world, SceneView& view);
    const std::vector<Batch>& batches() const { return batches_; }
    // Counts the merges made: a new number means new static geometry.
    int version() const { return version_; }
    // The rooms and portals as they were at the last collect().
    const RoomCulling& rooms() const { return rooms_; }
    // Triangles of all static batches.
    long staticTriangles() const { return staticTriangles_; }
    // The scene's light atlas picture, once per load (then forgotten here): false when there
    // is none new. Until one is given, and in a scene without one, the atlas is all black.
    bool takeAtlasPicture(engine::Texture& out);
    // Static boxes lit from the atlas at the last merge.
    int chartedBoxes() const { return charted_; }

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
    void loadAtlas(const std::string& scene);
    // Counts another frame of a moving renderer's object at rest: true on the frame it has
    // rested long enough to be merged. `resting` tells whether it has.
    bool rests(const engine::MeshRenderer& r);
    bool resting(const engine::MeshRenderer& r) const;
    void walk(const engine::SceneObject& o, SceneView& view, std::vector<const engine::MeshRenderer*>& statics);
    void rebuild(const std::vector<const engine::MeshRenderer*>& statics, const std::vector<RoomLight>& lights);
    DrawItem item(const engine::MeshRenderer& r, const Shape& s) const;

    std::string modelsFolder_, lightmapsFolder_;
    engine::Log& log_;
    std::map<std::string, std::unique_ptr<Shape>> shapes_;     // by mesh or model and size
    std::map<std::string, std::unique_ptr<MeshData>> models_;  // by file name; null when bad
    std::set<const engine::MeshRenderer*> reported_;           // bad ones, logged once
    std::unordered_map<const engine::MeshRenderer*, StaticEntry> static_;
    std::set<const engine::SceneObject*> moved_;  // merged ones that moved: dynamic now
    struct Rest {
        const engine::SceneObject* object = nullptr;
        uint64_t pose = 0;
        int frames = 0;     // at this pose
        uint64_t seen = 0;  // the frame it was last walked
    };
    std::unordered_map<const engine::MeshRenderer*, Rest> rest_;  // renderers not static, by time at rest
    uint64_t frame_ = 0;
    std::vector<Batch> batches_;
    int version_ = 0;
    RoomCulling rooms_;
    int roomCount_ = 0;  // the rooms the merge was grouped by
    bool dirty_ = true;
    std::string lightSignature_;  // the room lights the merge was lit by
    std::string atlasScene_;      // the scene the atlas was looked for
    bool atlasLooked_ = false;
    LightAtlas atlas_;  // width 0 when the scene has none
    engine::Texture atlasPicture_;
    bool atlasNew_ = false;
    int charted_ = 0;
    size_t seen_ = 0;
    long staticTriangles_ = 0;
};

}  // namespace runtime
