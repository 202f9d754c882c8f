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
#include "engine/services.h"

namespace runtime {
struct CoreAccess;
}

namespace engine {

class SceneObject;
class Context;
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
    // The window or the page lost (`false`) or regained (`true`) the player's focus; a
    // page gone to the background loses it. Every live component hears it; the game's
    // manager pauses a running game.
    virtual void onApplicationFocus(bool /*focused*/) {}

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

    // The engine's services: a component reaches each one through its accessor here.
    //
    // A reference is a service every running scene has: the world, the context's own
    // parts (time, log, random numbers, application, the player's settings, the mixer's
    // volume and pause) and the store, which the game's host opens before the first scene
    // loads. A pointer is a backend the host installs, and it is null wherever a world
    // runs without it: the game's host (runtime/host/game_host.cpp) installs every one,
    // headless too, but a bare World on its own Context (the engine rule tests) has none
    // of them. Check a pointer before use.
    //
    // Each is one call that reads a field of the world's context: cheap enough for
    // per-frame code.
    World& world() const;
    Time& time() const;
    Log& log() const;
    Random& random() const;
    PersistentStore& store() const;
    Audio& audio() const;
    Application& app() const;
    Settings& settings() const;

    Physics* physics() const;          // ray casts, colliders, bodies (engine/physics.h)
    Navigation* navigation() const;    // the baked mesh and its agents (engine/navigation.h)
    Animation* animation() const;      // animator controllers (engine/animation.h)
    AudioDevice* audioDevice() const;  // clip lengths and playback (engine/audio_source.h)
    Input* input() const;              // keys, pointers, the back key (engine/input.h)
    UI* ui() const;                    // layout and hit tests of the canvases (engine/ui.h)
    Web* web() const;                  // downloads (engine/web.h)
    Ads* ads() const;                  // the ad networks (engine/ads.h)

    // The whole context, only for code that hands it on as a whole (such as a plain helper
    // class that takes one); never the way to a single service.
    Context& context() const;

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
