// Steps by the distance travelled. See footsteps.h.
#include "runtime/audio/footsteps.h"

#include <cmath>

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

namespace {
// Turns an object's movement into footstep sounds. Each update() measures the ground distance from
// last_, derives the speed and adds the distance to travelled_ until a stride is full, then plays
// one step through the source.
float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

void Footsteps::start() {
    last_ = sceneObject().position();
    travelled_ = walkStride / 2;  // the first step comes half a stride after setting off
}

void Footsteps::update() {
    float dt = time().deltaTime();
    if (dt <= 0) return;
    Vec3 now = sceneObject().position();
    float moved = flatDistance(now, last_);
    // Stored before the speed check, so a jump is measured once and the next frame starts from the
    // landing place.
    last_ = now;
    float speed = moved / dt;
    if (speed < minSpeed || speed > maxSpeed) {
        // After standing or a jump, walking steps after 0.7 m and running after 1.1 m with the
        // default strides.
        travelled_ = walkStride / 2;
        return;
    }
    bool running = speed >= runSpeed;
    travelled_ += moved;
    if (travelled_ < (running ? runStride : walkStride)) return;
    // The excess over the stride is dropped, so a frame plays at most one step.
    travelled_ = 0;
    if (source) source->PlayOneShot(running ? runClip : walkClip);
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::Footsteps, Footsteps) {
    type.field("source", &engine::Footsteps::source);
    type.field("walkClip", &engine::Footsteps::walkClip);
    type.field("runClip", &engine::Footsteps::runClip);
    type.field("walkStride", &engine::Footsteps::walkStride);
    type.field("runStride", &engine::Footsteps::runStride);
    type.field("runSpeed", &engine::Footsteps::runSpeed);
    type.field("minSpeed", &engine::Footsteps::minSpeed);
    type.field("maxSpeed", &engine::Footsteps::maxSpeed);
}
