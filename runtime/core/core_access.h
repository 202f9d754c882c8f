// The runtime's one way into the engine-side state of scene objects and components: the
// world, the scene loader and the object and component glue of runtime/core use it to
// attach components, keep their lifecycle, link hierarchies and set what a scene file or
// a template gives an object before it is live, and advance the game clock through the
// frame. Nothing outside runtime/core includes it but the tests and benchmarks that step
// the clock by hand; the game sees only the read-only side (engine/object.h,
// engine/component.h, engine/time.h).
// Depends on the engine's objects, components, reflection and time.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace runtime {

struct CoreAccess {
    // ---- components
    using Lifecycle = engine::Component::Lifecycle;
    static Lifecycle& lifecycle(engine::Component& c) { return c.life_; }
    static const Lifecycle& lifecycle(const engine::Component& c) { return c.life_; }
    // The component's enabled flag as a scene file or a template gives it, before it is live.
    static void setEnabled(engine::Component& c, bool enabled) { c.enabled_ = enabled; }

    // Puts a new component on `o` (last), without telling the world: a build's components
    // are adopted by the world with their objects.
    static engine::Component* attach(engine::SceneObject& o, std::unique_ptr<engine::Component> component,
                                     const engine::TypeInfo* type) {
        engine::Component* c = component.get();
        c->object_ = &o;
        c->type_ = type;
        if (type) c->life_.phases = type->phases;
        o.components_.push_back(std::move(component));
        return c;
    }
    // Takes a destroyed component off its object (the object deletes it).
    static void detach(engine::Component& c) {
        auto& list = c.object_->components_;
        std::erase_if(list, [&c](const std::unique_ptr<engine::Component>& p) { return p.get() == &c; });
    }

    // ---- objects
    // Makes `child` the last child of `parent`; `child` has no parent yet.
    static void link(engine::SceneObject& child, engine::SceneObject& parent) {
        child.parent_ = &parent;
        parent.children_.push_back(&child);
    }
    static void unlink(engine::SceneObject& parent, engine::SceneObject& child) { std::erase(parent.children_, &child); }
    static void setActiveInHierarchy(engine::SceneObject& o, bool active) { o.activeInHierarchy_ = active; }
    static void markDestroyed(engine::SceneObject& o) { o.destroyed_ = true; }
    static void markPersistent(engine::SceneObject& o) { o.persistent_ = true; }
    // Brings the object's activity (and its hierarchy's) in line with its parent's,
    // sending the enable and disable calls.
    static void refreshActive(engine::SceneObject& o) { o.refreshActive(o.parent_ ? o.parent_->activeInHierarchy_ : true); }

    // What a scene file or a template gives a new object, written as it is (no
    // normalising, no calls): the object is not live yet.
    struct ObjectFields {
        std::string& tag;
        int& layer;
        bool& activeSelf;
        engine::Vec3& localPosition;
        engine::Quat& localRotation;
        engine::Vec3& localScale;
    };
    static ObjectFields fields(engine::SceneObject& o) {
        return {o.tag_, o.layer_, o.activeSelf_, o.localPosition_, o.localRotation_, o.localScale_};
    }

    // ---- game time: the world's frame advances it
    static void beginFrame(engine::Time& t, float realDeltaSeconds) { t.beginFrame(realDeltaSeconds); }
    // True while another fixed step is due this frame; advances fixed time by one step.
    static bool nextFixedStep(engine::Time& t) { return t.nextFixedStep(); }
    static void setInFixedStep(engine::Time& t, bool inFixedStep) { t.setInFixedStep(inFixedStep); }
    static void endFrame(engine::Time& t) { t.endFrame(); }
};

}  // namespace runtime
