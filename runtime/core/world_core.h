// The world's engine side: the one implementation of engine::World, with the frame loop,
// the lifecycle calls, the subsystems that take part in the frame, scene loading (build
// list, requests, loads at once, failed-load counts) and the live resolver. The host, the
// backends, the executables, tests and benchmarks use it; the game sees engine/world.h.
//
// One frame, in order: a pending scene load; the subsystems' frame start (input takes in
// what was posted since the last frame); start calls of components that became
// live; fixed steps (fixed-step calls, then each subsystem's step and its reports);
// frame steps of all live components in creation order; start calls of components made
// during the frame steps; sequences resume; delayed calls that are due; late steps;
// destroys that are due; then the subsystems' end-of-frame work (drawing).
// Depends on the engine's world and the sequence scheduler.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "runtime/core/sequence_scheduler.h"

namespace engine {
class Resolver;
}

namespace runtime {

struct SceneBuild;

// A subsystem that takes part in the frame (physics, navigation, UI, audio, drawing).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void beginFrame() {}              // at the start of the frame, after a scene load (input)
    virtual void fixedStep(float /*dt*/) {}   // after the fixed-step calls
    virtual void frameStep() {}               // after the frame steps, before sequences
    virtual void endOfFrame() {}              // after destroys: drawing
    virtual void sceneUnloading() {}          // before the old scene's objects go
    virtual void sceneLoaded() {}             // after the new scene's objects exist
};

struct SceneEntry {
    std::string name;
    int buildIndex = -1;
};

class WorldCore final : public engine::World {
public:
    explicit WorldCore(engine::Context& context);
    ~WorldCore() override;

    // The world of a running game is always a WorldCore: for the runtime's code that is
    // handed the game's side of it.
    static WorldCore& of(engine::World& world) { return static_cast<WorldCore&>(world); }

    // ---- frames
    // Runs one frame of `realDeltaSeconds` of real time.
    void frame(float realDeltaSeconds);

    // ---- subsystems
    void addSystem(FrameSystem* system);
    void removeSystem(FrameSystem* system);

    // ---- scenes
    // The build's scene list; scene files live in `sceneFolder` as NAME.json.
    void setBuildScenes(std::vector<SceneEntry> scenes, std::string sceneFolder);
    const std::vector<SceneEntry>& buildScenes() const { return buildScenes_; }
    void loadScene(const std::string& name) override;
    void loadScene(int buildIndex) override;
    // Requests a scene given as JSON text (scenarios, tests); `name` is its scene name.
    void loadSceneFromText(const std::string& name, const std::string& json, int buildIndex = -1);
    // Loads at once, outside the frame (start-up, tests). Returns false and logs on error.
    bool loadSceneNow(const std::string& name);
    bool loadSceneTextNow(const std::string& name, const std::string& json, int buildIndex = -1);
    bool scenePending() const { return pending_.has_value(); }
    const std::string& activeSceneName() const override { return sceneName_; }
    int activeSceneBuildIndex() const override { return sceneBuildIndex_; }
    // The last error of a scene load, "" if it loaded.
    const std::string& lastLoadError() const { return lastLoadError_; }
    // Scene loads that failed in this run. A requested load that fails again in the same
    // way as the one before it (the game asking for the same broken scene every frame) is
    // counted and logged once; loads made at once always log.
    int failedLoads() const { return failedLoads_; }
    const std::string& firstLoadError() const { return firstLoadError_; }

    // ---- objects (engine/world.h)
    engine::SceneObject* createObject(const std::string& name, engine::SceneObject* parent = nullptr) override;
    engine::SceneObject* find(const std::string& path) const override;
    engine::SceneObject* findWithTag(const std::string& tag) const override;
    std::vector<engine::SceneObject*> findAllWithTag(const std::string& tag) const override;
    std::vector<engine::SceneObject*> roots() const override;
    size_t objectCount() const override;
    engine::SceneObject* instantiate(const engine::SceneObject& original, const engine::Vec3& position,
                                     const engine::Quat& rotation, engine::SceneObject* parent = nullptr) override;
    engine::SceneObject* instantiate(const engine::SceneObject& original) override;
    void destroy(engine::SceneObject* object, float delaySeconds = 0) override;
    void destroy(engine::Component* component) override;
    void dontDestroyOnLoad(engine::SceneObject* object) override;

    // Resolves "@Path" and "@Path#Type" against the live world.
    engine::Resolver& liveResolver() { return *liveResolver_; }

    // ---- what objects and components call (runtime/core/object.cpp, component.cpp)
    void componentAdded(engine::Component& c);
    void objectActivated(engine::SceneObject& o);
    void objectDeactivated(engine::SceneObject& o);
    void componentEnabledChanged(engine::Component& c);
    // The component's sequences and delayed calls.
    SequenceScheduler& sequences() { return sequences_; }
    size_t liveSequenceCount() const { return sequences_.liveSequenceCount(); }

private:
    struct PendingDestroy {
        engine::SceneObject* object = nullptr;
        double due = 0;
    };
    struct PendingLoad {
        std::string name;
        int buildIndex = -1;
        std::optional<std::string> text;
    };

    // `requested`: a load the game asked for during a frame (a failure that repeats the
    // one before it is then not logged again).
    bool performLoad(const PendingLoad& load, bool requested = false);
    void unloadScene();
    std::string readSceneFile(const std::string& name, std::string& error) const;
    // Takes a build's objects and components into the world (still inactive).
    void adopt(SceneBuild& build);
    // Objects of a build are inactive until this: activity, then creation and enable calls.
    void bringLive(engine::SceneObject& root);
    void runStarts();
    void runDestroys();
    void destroyNow(engine::SceneObject& o);
    void removeDestroyed();
    void liveUp(engine::Component& c);
    void liveDown(engine::Component& c);

    std::vector<SceneEntry> buildScenes_;
    std::string sceneFolder_;
    std::string sceneName_;
    int sceneBuildIndex_ = -1;
    std::string lastLoadError_;
    std::string firstLoadError_;
    int failedLoads_ = 0;
    std::optional<PendingLoad> pending_;

    std::vector<std::unique_ptr<engine::SceneObject>> objects_;
    std::vector<engine::Component*> components_;   // creation order; null once destroyed
    std::vector<engine::Component*> startQueue_;
    std::vector<PendingDestroy> destroys_;
    std::vector<engine::SceneObject*> dying_;      // destroyed this frame, removed at its end
    std::vector<engine::Component*> dyingComponents_;
    std::vector<FrameSystem*> systems_;
    std::unique_ptr<engine::Resolver> liveResolver_;
    SequenceScheduler sequences_;  // after the objects: its sequences go before them
};

}  // namespace runtime
