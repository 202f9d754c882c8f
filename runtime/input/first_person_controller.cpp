// Walking and looking of the first-person character.
#include "runtime/input/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

namespace {

// Turns the overlay's look and move input into yaw on the object, pitch on the eyes and one
// displacement per frame. start seeds both angles from the scene's pose; update then adds to them,
// moves the object and hands the distance really covered to bob. fallSpeed_ carries over between
// frames and bob reads it together with grounded, so bob has to run after the move has settled
// both.
constexpr float kPi = 3.14159265f;

// An angle in -180..180.
float signedAngle(float degrees) {
    // fmod keeps the sign of its input, hence the 360 added to a negative result. 350 gives 530,
    // then 170, then -10.
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0) a += 360;
    return a - 180;
}

}  // namespace

// Without signedAngle, eyes tilted up by 10 degrees and read back as 350 would clamp to maxPitch.
void FirstPersonController::start() {
    yaw = sceneObject().eulerAngles().y;
    pitch = eyes ? std::clamp(signedAngle(eyes->localEulerAngles().x), minPitch, maxPitch) : 0;
    if (eyes) eyesRest_ = eyes->localPosition();
}

void FirstPersonController::bob(float walked, float dt) {
    if (!eyes) return;
    // The controller's ground contact flickers between frames while walking: a fall is
    // the speed it gathers without ground for a few frames.
    bool onGround = grounded || fallSpeed_ < 0.5f;
    if (settings().headBob && walked > 1e-4f && onGround) {
        // One step advances the phase by pi: 0.05 m at a stepLength of 0.75 adds about 0.21. The
        // floor of 0.05 prevents division by zero.
        bobPhase_ = std::fmod(bobPhase_ + walked / std::max(stepLength, 0.05f) * kPi, 2 * kPi);
        bobOffset_ = bobHeight * std::fabs(std::sin(bobPhase_));
    } else {
        bobPhase_ = 0;
        // The exponential makes the decay independent of frame rate: about 30 % is left after 0.1
        // s.
        bobOffset_ *= std::exp(-12 * dt);  // settles within a few tenths of a second
        if (bobOffset_ < 1e-4f) bobOffset_ = 0;
    }
    eyes->setLocalPosition(eyesRest_ + Vec3(0, bobOffset_, 0));
}

void FirstPersonController::update() {
    float dt = time().deltaTime();
    if (dt <= 0) return;
    Vec2 move{0, 0};
    bool run = false;
    if (controls) {
        const Settings& settings = this->settings();
        // look is a distance already covered, so only lookRate is scaled by dt.
        Vec2 turn = (controls->look() * lookSensitivity + controls->lookRate() * gamepadLookSpeed * dt) *
                    std::clamp(settings.lookSensitivity, 0.05f, 10.0f);
        if (settings.invertLook) turn.y = -turn.y;
        yaw = std::fmod(yaw + turn.x, 360.0f);
        pitch = std::clamp(pitch - turn.y, minPitch, maxPitch);
        move = controls->move();
        run = controls->keyHeld(ControlKey::Shift);
    }
    sceneObject().setRotation(euler(0, yaw, 0));
    if (eyes) eyes->setLocalRotation(euler(pitch, 0, 0));

    Quat facing = euler(0, yaw, 0);
    Vec3 across = facing * Vec3(move.x, 0, move.y) * ((run ? runSpeed : walkSpeed) * dt);
    // Gravity acts on the ground too, so each move presses slightly downward.
    fallSpeed_ += gravity * dt;
    Vec3 motion = across + Vec3(0, -fallSpeed_ * dt, 0);
    Vec3 before = sceneObject().position();
    if (auto* body = sceneObject().getComponent<CharacterController>(); body && body->enabled()) {
        grounded = body->move(motion);
    } else {
        // Without an enabled character controller there is no falling: across has no vertical
        // part.
        sceneObject().setPosition(sceneObject().position() + across);
        grounded = true;
    }
    if (grounded) fallSpeed_ = 0;
    // Measured, not requested, motion: walking against a wall does not bob the eyes.
    Vec3 moved = sceneObject().position() - before;
    bob(glm::length(Vec2(moved.x, moved.z)), dt);
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::FirstPersonController, FirstPersonController) {
    type.field("controls", &engine::FirstPersonController::controls);
    type.field("eyes", &engine::FirstPersonController::eyes);
    type.field("walkSpeed", &engine::FirstPersonController::walkSpeed);
    type.field("runSpeed", &engine::FirstPersonController::runSpeed);
    type.field("lookSensitivity", &engine::FirstPersonController::lookSensitivity);
    type.field("gamepadLookSpeed", &engine::FirstPersonController::gamepadLookSpeed);
    type.field("gravity", &engine::FirstPersonController::gravity);
    type.field("minPitch", &engine::FirstPersonController::minPitch);
    type.field("maxPitch", &engine::FirstPersonController::maxPitch);
    type.field("bobHeight", &engine::FirstPersonController::bobHeight);
    type.field("stepLength", &engine::FirstPersonController::stepLength);
}
