// A sound component of the runtime placed by the level: a sound when a held body is let go
// (a padlock falling from the main door once its key is used). It watches the body's
// kinematic switch; the game's components know nothing of it.
// Depends on the engine's components and audio sources only.
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"

namespace engine {

class Rigidbody;

// Plays `clip` once on `source` (by default the object's own) when the object's rigid body
// stops being kinematic: physics takes it over and it falls.
class ReleaseSound : public Component {
public:
    AudioSource* source = nullptr;
    AudioClip clip;

    void start() override;
    void update() override;

private:
    Rigidbody* body_ = nullptr;
    bool wasKinematic_ = false;
};

}  // namespace engine
