// Components: the game's behaviour, attached to scene objects.
//
// The engine calls, in its order: awake (creation) when the object is first active,
// onEnable / onDisable as the component becomes live or not, start once before the
// first frame step, update every frame, fixedUpdate every physics step, lateUpdate after
// the frame's sequences and delayed calls, onDestroy at the end of the frame in which the
// component or its object is destroyed; and the physics reports.
#pragma once

#include <string>
#include <vector>

#include "engine/sequence.h"

namespace runtime {
struct CoreAccess;
}

namespace engine {

class SceneObject;
class Context;
class World;
class Time;
class Log;
class Random;
class PersistentStore;
class Audio;
class Application;
struct TypeInfo;
struct Collider;       // physics: a collider on a scene object
struct Collision;      // physics: a contact between two bodies
struct ControllerHit;  // physics: a character controller touching a collider

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    // Copies are made only by the engine when it copies a template.
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;

    // The per-frame hooks; the world calls only those a registered class overrides.
    enum Phase : unsigned char { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kAllPhases = 7 };

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onControllerColliderHit(const ControllerHit&) {}

    SceneObject& sceneObject() const { return *object_; }
    // Short names for the scene object's own state.
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Destroyed, and gone at the end of the frame.
    bool destroyed() const { return life_.destroyed; }

    // The registered type name ("GameManager").
    const std::string& typeName() const;
    const TypeInfo* typeInfo() const { return type_; }

    // Timed sequences on this component.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    // Delayed calls of a registered operation by name, in seconds of scaled time.
    void invoke(const std::string& method, float delaySeconds);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;

    // The engine's services.
    Context& context() const;
    World& world() const;
    Time& time() const;
    Log& log() const;
    Random& random() const;
    PersistentStore& store() const;
    Audio& audio() const;
    Application& app() const;

private:
    // The runtime's one way in (runtime/core/core_access.h): it attaches the component and
    // keeps its lifecycle.
    friend struct runtime::CoreAccess;
    // Where the component is in its life, kept by the world.
    struct Lifecycle {
        bool awoken = false;
        bool started = false;
        bool live = false;  // onEnable called and onDisable not since
        bool destroyed = false;
        bool startQueued = false;
        unsigned char phases = kAllPhases;  // from the registered type; all for an unregistered one
    };
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    Lifecycle life_;
};

}  // namespace engine
