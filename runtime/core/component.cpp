// Component glue: services and lifecycle requests forwarded to the world.
#include "engine/component.h"

#include "engine/context.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/core/world_core.h"

namespace engine {

namespace {
// Gives a component its reach into the engine by walking outward from its object: the object leads
// to the world, the world to its context, and the context to the services. Sequences and delayed
// calls go to the world core's sequences together with the component that asked. Calls that go
// through object_ need it set first, which CoreAccess::attach does.
runtime::WorldCore& core(const Component& c) { return runtime::WorldCore::of(c.sceneObject().world()); }
}  // namespace

const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

// The fallback is static because a reference is returned; it serves a component attached without
// type information.
const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::setEnabled(bool enabled) {
    // Only a real change reaches the world, and the flag is stored first so that the world reads
    // the new value.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    core(*this).componentEnabledChanged(*this);
}

// An enabled component still gives false while its object is inactive in the hierarchy, or once it
// is marked destroyed.
bool Component::isActiveAndEnabled() const { return enabled_ && !life_.destroyed && object_->activeInHierarchy(); }

SequenceId Component::startSequence(Sequence sequence) { return core(*this).sequences().start(*this, std::move(sequence)); }
void Component::stopSequence(SequenceId id) { core(*this).sequences().stop(*this, id); }
void Component::stopAllSequences() { core(*this).sequences().stopAll(*this); }

void Component::invoke(const std::string& method, float delaySeconds) {
    core(*this).sequences().invoke(*this, method, delaySeconds);
}
void Component::cancelInvoke(const std::string& method) { core(*this).sequences().cancelInvoke(*this, &method); }
void Component::cancelInvoke() { core(*this).sequences().cancelInvoke(*this, nullptr); }
bool Component::isInvoking(const std::string& method) const { return core(*this).sequences().isInvoking(*this, method); }

World& Component::world() const { return object_->world(); }
Context& Component::context() const { return object_->world().context(); }
Time& Component::time() const { return context().time; }
Log& Component::log() const { return context().log; }
Random& Component::random() const { return context().random; }
// The store and the audio are pointers in the context, dereferenced here, so they must be set
// before a component asks for them.
PersistentStore& Component::store() const { return *context().store; }
Audio& Component::audio() const { return *context().audio; }
Application& Component::app() const { return context().app; }
Settings& Component::settings() const { return context().settings; }

// The backends a host installs (null where it does not).
Physics* Component::physics() const { return context().physics; }
Navigation* Component::navigation() const { return context().navigation; }
Animation* Component::animation() const { return context().animation; }
AudioDevice* Component::audioDevice() const { return context().audioDevice; }
Input* Component::input() const { return context().input; }
UI* Component::ui() const { return context().ui; }
Web* Component::web() const { return context().web; }
Ads* Component::ads() const { return context().ads; }

}  // namespace engine
