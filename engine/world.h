// The world: the scene objects of the open scene (and those kept across loads), the
// frame loop, scene loading, copies of templates and destruction.
//
// One frame, in order: a pending scene load; the subsystems' frame start (input takes in
// what was posted since the last frame); start calls of components that became
// live; fixed steps (fixed-step calls, then each subsystem's step and its reports);
// frame steps of all live components in creation order; start calls of components made
// during the frame steps; sequences resume; delayed calls that are due; late steps;
// destroys that are due; then the subsystems' end-of-frame work (drawing).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

class Context;
class Resolver;
struct Value;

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

class World {
public:
    explicit World(Context& context);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Context& context() const { return context_; }

    // ---- frames
    // Runs one frame of `realDeltaSeconds` of real time.
    void frame(float realDeltaSeconds);

    // ---- scenes
    // The build's scene list; scene files live in `sceneFolder` as NAME.json.
    void setBuildScenes(std::vector<SceneEntry> scenes, std::string sceneFolder);
    const std::vector<SceneEntry>& buildScenes() const { return buildScenes_; }
    // Requests a scene; the load happens at the start of the next frame. Several requests
    // before the load: the last one wins. An unknown name or index is logged and ignored.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Requests a scene given as JSON text (scenarios, tests); `name` is its scene name.
    void loadSceneFromText(const std::string& name, const std::string& json, int buildIndex = -1);
    // Loads at once, outside the frame (start-up, tests). Returns false and logs on error.
    bool loadSceneNow(const std::string& name);
    bool loadSceneTextNow(const std::string& name, const std::string& json, int buildIndex = -1);
    bool scenePending() const { return pending_.has_value(); }
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneBuildIndex() const { return sceneBuildIndex_; }
    // The last error of a scene load, "" if it loaded.
    const std::string& lastLoadError() const { return lastLoadError_; }
    // Scene loads that failed in this run. A requested load that fails again in the same
    // way as the one before it (the game asking for the same broken scene every frame) is
    // counted and logged once; loads made at once always log.
    int failedLoads() const { return failedLoads_; }
    const std::string& firstLoadError() const { return firstLoadError_; }

    // ---- objects
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    // Finds by a path of names from a root ("UI/Canvas/Panel"), active or not.
    SceneObject* find(const std::string& path) const;
    SceneObject* findWithTag(const std::string& tag) const;  // an active one
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    std::vector<SceneObject*> roots() const;
    size_t objectCount() const;
    // Copies a template with its children and components at a world position and rotation.
    SceneObject* instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original);
    // Destroys now (disable calls at once, destroy calls at the end of the frame) or after
    // `delaySeconds` of scaled time.
    void destroy(SceneObject* object, float delaySeconds = 0);
    void destroy(Component* component);
    // Keeps a root object and its hierarchy across scene loads.
    void dontDestroyOnLoad(SceneObject* object);

    // Resolves "@Path" and "@Path#Type" against the live world.
    Resolver& liveResolver();

    // ---- subsystems
    void addSystem(FrameSystem* system);
    void removeSystem(FrameSystem* system);

    // ---- runtime side (components and objects call these)
    void registerComponent(Component* c);
    void objectActivated(SceneObject& o);
    void objectDeactivated(SceneObject& o);
    void componentEnabledChanged(Component& c);
    SequenceId startSequence(Component& owner, Sequence sequence);
    void stopSequence(Component& owner, SequenceId id);
    void stopSequences(Component& owner);
    void invoke(Component& owner, const std::string& method, float delay);
    void cancelInvoke(Component& owner, const std::string* method);
    bool isInvoking(const Component& owner, const std::string& method) const;
    size_t liveSequenceCount() const;

private:
    struct SequenceRecord;
    struct DelayedCall;
    struct PendingDestroy;
    struct PendingLoad {
        std::string name;
        int buildIndex = -1;
        std::optional<std::string> text;
    };

    // `requested`: a load the game asked for during a frame (a failure that repeats the
    // one before it is then not logged again).
    bool performLoad(const PendingLoad& load, bool requested = false);
    void unloadScene();
    void runStarts();
    void resumeSequences();
    void runDelayedCalls();
    void runDestroys();
    void destroyNow(SceneObject& o);
    void finishDestroy(SceneObject& o);
    void removeDestroyed();
    bool armAndReady(Sequence::promise_type& p);
    void killSequence(SequenceRecord& r);
    void liveUp(Component& c);
    void liveDown(Component& c);
    std::string readSceneFile(const std::string& name, std::string& error) const;
    // Scene building (scene_loader.cpp): objects and components are made detached, then
    // adopted into the world and brought live in one go.
    struct Build {
        std::vector<std::unique_ptr<SceneObject>> objects;  // parents before children
        std::vector<Component*> components;                 // in creation order
    };
    bool buildScene(const std::string& json, const std::string& label, Build& out, std::string& error);
    void adopt(Build& build, SceneObject* parent);
    void bringLive(SceneObject& root);
    std::vector<Component*>* staging_ = nullptr;

    Context& context_;
    std::vector<SceneEntry> buildScenes_;
    std::string sceneFolder_;
    std::string sceneName_;
    int sceneBuildIndex_ = -1;
    std::string lastLoadError_;
    std::string firstLoadError_;
    int failedLoads_ = 0;
    std::optional<PendingLoad> pending_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;   // creation order; null once destroyed
    std::vector<Component*> startQueue_;
    std::vector<std::unique_ptr<SequenceRecord>> sequences_;
    std::vector<DelayedCall> delayed_;
    std::vector<PendingDestroy> destroys_;
    std::vector<SceneObject*> dying_;      // destroyed this frame, removed at its end
    std::vector<Component*> dyingComponents_;
    std::vector<FrameSystem*> systems_;
    std::unique_ptr<Resolver> liveResolver_;
    uint64_t nextSequenceId_ = 1;
    bool inFrame_ = false;
};

}  // namespace engine
