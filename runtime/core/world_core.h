// The world's engine side: the one implementation of engine::World, with the frame loop,
// the lifecycle calls, the subsystems that take part in the frame, scene loading (build
// list, requests, loads at once, failed-load counts) and the live resolver. The host, the
// backends, the executables, tests and benchmarks use it; the game sees engine/world.h.
// Depends on: the engine API, the sequence scheduler.
//
// One frame, in order (WorldCore::frame; tests/runtime/core/lifecycle_test.cpp checks it):
//   1. load      a pending scene load (old scene's disable and destroy calls, then the
//                systems' sceneUnloading, the new scene's creation and enable calls, then
//                the systems' sceneLoaded)
//   2. begin     the systems' beginFrame, in phase order (the input takes in what was
//                posted since the last frame)
//   3. starts    start calls of components that became live
//   4. fixed     each fixed step of 0.02 s due: fixed-step calls, then the systems'
//                fixedStep in phase order (physics steps and reports its contacts)
//   5. update    frame steps of all live components, in creation order
//   6. starts    start calls of components made during the frame steps
//   7. sequences sequences resume, then delayed calls that are due
//   8. systems   the systems' frameStep, in phase order
//   9. late      late steps
//  10. destroys  destroys that are due; destroy calls
//  11. end       the systems' endOfFrame, in phase order
// Systems of one phase run in the order they were added. The window host draws the frame
// after it (WindowHost::present), counted as the drawing phase. The frame's times per
// stage and per phase are kept while profiling is on (FrameProfile).
#pragma once

#include <array>
#include <cstdint>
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
    virtual void beginFrame() {}             // at the start of the frame, after a scene load (input)
    virtual void fixedStep(float /*dt*/) {}  // after the fixed-step calls
    virtual void frameStep() {}              // after sequences and delayed calls, before late steps
    virtual void endOfFrame() {}             // after destroys: drawing
    virtual void sceneUnloading() {}         // before the old scene's objects go
    virtual void sceneLoaded() {}            // after the new scene's objects exist
};

// A system's slot in the frame: at each of the frame's system calls (beginFrame,
// fixedStep, frameStep, endOfFrame, sceneUnloading, sceneLoaded) the systems run in this
// order. The UI takes in the frame's input before anything moves; physics before the
// agents that stand on its floors; animation and sound after the movement they follow;
// drawing after everything it shows; the window's mouse capture after the frame it
// judges; the touch overlay's own input last of the frame start.
enum class FramePhase : uint8_t {
    Input,       // the UI system: the posted input, layout, hit tests
    Physics,     // the physics world
    Navigation,  // the agents on the navigation mesh
    Animation,   // the animators
    Audio,       // the audio output, the captions
    Settings,    // the player's settings on scene objects
    Downloads,   // finished downloads handed back
    Ads,         // the ad networks' events
    Saves,       // a failed save retried
    Drawing,     // the renderer
    Window,      // the window's input backend: mouse capture
    Overlay,     // the touch controls' overlay
    Watch,       // watchers of the executables and tests (scene loads, logs)
    Count
};
const char* framePhaseName(FramePhase phase);

// The frame's stages that are not systems' (component calls, sequences, loads).
enum class FrameStage : uint8_t { Load, Starts, FixedCalls, Update, Sequences, Late, Destroys, Count };
const char* frameStageName(FrameStage stage);

// Seconds spent per stage and per system phase, summed over the frames profiled.
struct FrameProfile {
    static constexpr size_t kStages = static_cast<size_t>(FrameStage::Count);
    static constexpr size_t kPhases = static_cast<size_t>(FramePhase::Count);
    static constexpr size_t kRows = kStages + kPhases;
    std::array<double, kRows> seconds{};  // stages first, then phases
    uint64_t frames = 0;
    static const char* rowName(size_t row);
    // One line a row: "physics      total   812.4 ms   mean   1.3540 ms" (the mean over the
    // frames profiled).
    std::vector<std::string> lines() const;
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
    static const WorldCore& of(const engine::World& world) { return static_cast<const WorldCore&>(world); }

    // ---- frames
    // Runs one frame of `realDeltaSeconds` of real time.
    void frame(float realDeltaSeconds);

    // ---- subsystems
    // Adds a system in its phase: after every system of the same or an earlier phase.
    void addSystem(FrameSystem* system, FramePhase phase);
    void removeSystem(FrameSystem* system);

    // ---- application events
    // The window or page gained or lost the player's focus (a page gone to the
    // background loses it): every live component's onApplicationFocus, in creation order.
    void applicationFocus(bool focused);

    // ---- profiling: times of the frame's stages and phases (the developer view, --profile)
    void setProfiling(bool on) { profiling_ = on; }
    bool profiling() const { return profiling_; }
    const FrameProfile& profile() const { return profile_; }
    // Work of a phase done outside the frame (the window's drawing), while profiling.
    void addPhaseTime(FramePhase phase, double seconds) {
        if (profiling_) profile_.seconds[FrameProfile::kStages + static_cast<size_t>(phase)] += seconds;
    }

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
    std::vector<engine::Component*> components_;  // creation order; null once destroyed
    std::vector<engine::Component*> startQueue_;
    std::vector<PendingDestroy> destroys_;
    std::vector<engine::SceneObject*> dying_;  // destroyed this frame, removed at its end
    std::vector<engine::Component*> dyingComponents_;
    struct SystemSlot {
        FrameSystem* system;
        FramePhase phase;
    };
    // Calls `call` on each system in phase order, timed per phase while profiling.
    template <class Call>
    void eachSystem(Call&& call);
    template <class Call>
    void timed(FrameStage stage, Call&& call);

    std::vector<SystemSlot> systems_;  // in phase order
    bool profiling_ = false;
    bool loading_ = false;  // a requested load runs inside the frame
    FrameProfile profile_;
    std::unique_ptr<engine::Resolver> liveResolver_;
    SequenceScheduler sequences_;  // after the objects: its sequences go before them
};

}  // namespace runtime
