// The sound of a released body. See release_sound.h.
#include "runtime/audio/release_sound.h"

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/reflect.h"

namespace engine {

// Compares the body's kinematic flag with the one kept from the update before and plays the clip
// on the change from true to false. start takes the first value, so a body that begins
// non-kinematic stays silent until it has been held.
void ReleaseSound::start() {
    if (!source) source = sceneObject().getComponent<AudioSource>();
    body_ = sceneObject().getComponent<Rigidbody>();
    wasKinematic_ = body_ && body_->isKinematic;
}

void ReleaseSound::update() {
    if (!body_) return;
    bool kinematic = body_->isKinematic;
    if (wasKinematic_ && !kinematic && source) source->PlayOneShot(clip);
    wasKinematic_ = kinematic;
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::ReleaseSound, ReleaseSound) {
    type.field("source", &engine::ReleaseSound::source);
    type.field("clip", &engine::ReleaseSound::clip);
}
