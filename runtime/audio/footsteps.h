// Footsteps, a sound component of the runtime placed by the level on the player's
// character: it watches its object's motion and plays steps on an audio source. The game's
// components know nothing of it.
// Depends on the engine's components, audio sources and math only.
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A step each stride the object travels on the ground plane: the running clip at or above
// `runSpeed`, the walking clip below it, nothing below `minSpeed` or while game time stands
// still. A jump of the object (a respawn, a hiding place) plays no step.
class Footsteps : public Component {
public:
    AudioSource* source = nullptr;  // plays the steps
    AudioClip walkClip, runClip;
    float walkStride = 1.4f;  // metres between steps walking
    float runStride = 1.8f;   // metres between steps running
    float runSpeed = 4.2f;    // metres per second: at or above, the steps are running ones
    float minSpeed = 0.5f;    // metres per second: slower is standing
    float maxSpeed = 20;      // metres per second: faster is a jump, not a step

    void start() override;
    void update() override;

private:
    Vec3 last_{0, 0, 0};
    float travelled_ = 0;  // metres since the last step
};

}  // namespace engine
