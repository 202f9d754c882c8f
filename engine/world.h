// The world as the game sees it: the scene objects of the open scene (and those kept
// across loads), finding, making, copying and destroying them, and asking for another
// scene. The frame loop, the lifecycle calls and scene building are the runtime's
// (runtime/core/world_core.h); the frame's time is in engine/time.h.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Context;

class World {
public:
    virtual ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Context& context() const { return context_; }

    // ---- scenes
    // Requests a scene of the build's scene list; the load happens at the start of the
    // next frame. Several requests before the load: the last one wins. An unknown name or
    // index is logged and ignored.
    virtual void loadScene(const std::string& name) = 0;
    virtual void loadScene(int buildIndex) = 0;
    virtual const std::string& activeSceneName() const = 0;
    virtual int activeSceneBuildIndex() const = 0;

    // ---- objects
    virtual SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr) = 0;
    // Finds by a path of names from a root ("UI/Canvas/Panel"), active or not.
    virtual SceneObject* find(const std::string& path) const = 0;
    virtual SceneObject* findWithTag(const std::string& tag) const = 0;  // an active one
    virtual std::vector<SceneObject*> findAllWithTag(const std::string& tag) const = 0;
    virtual std::vector<SceneObject*> roots() const = 0;
    virtual size_t objectCount() const = 0;
    // Copies a template with its children and components at a world position and rotation.
    virtual SceneObject* instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                     SceneObject* parent = nullptr) = 0;
    virtual SceneObject* instantiate(const SceneObject& original) = 0;
    // Destroys now (disable calls at once, destroy calls at the end of the frame) or after
    // `delaySeconds` of scaled time.
    virtual void destroy(SceneObject* object, float delaySeconds = 0) = 0;
    virtual void destroy(Component* component) = 0;
    // Keeps a root object and its hierarchy across scene loads.
    virtual void dontDestroyOnLoad(SceneObject* object) = 0;

protected:
    explicit World(Context& context) : context_(context) {}

private:
    Context& context_;
};

}  // namespace engine
