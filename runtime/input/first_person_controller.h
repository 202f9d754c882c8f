// The first-person controller: walks the player's character controller by the overlay's
// movement (the stick, keys W, A, S, D, the gamepad's left stick) and turns the view by its
// look drags (a look zone, captured mouse motion, the gamepad's right stick).
//
// It sits on the player's object, the one scene object that hiding and death switch off
// whole; the object turns about the vertical (yaw) and the `eyes` object below it, which
// carries the main camera, tilts up and down (pitch). Movement is flat along the yaw,
// with gravity; the character controller reports its contacts while it moves. Nothing
// moves or turns while the time scale is 0. An engine component: the game's components
// never move the player.
//
// The player's settings apply every frame: `lookSensitivity` multiplies every look (drags,
// mouse, gamepad), `invertLook` turns up into down, and `headBob` lets the eyes bob up and
// down with each step while walking on the ground (they settle back when the player stops).
// Depends on the engine's components, physics queries and touch controls.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/touch_controls.h"

namespace engine {

class FirstPersonController : public Component {
public:
    // Scene fields (settings).
    TouchControls* controls = nullptr;
    SceneObject* eyes = nullptr;          // the camera's object, a child of the player
    float walkSpeed = 3;                  // metres per second
    float runSpeed = 5.5f;                // metres per second, while Shift (the run zone) is held
    float lookSensitivity = 0.2f;         // degrees per canvas unit of a look drag
    float gamepadLookSpeed = 120;         // degrees per second at full deflection
    float gravity = 9.81f;                // metres per second squared
    float minPitch = -80, maxPitch = 80;  // degrees; negative looks up
    float bobHeight = 0.03f;              // metres, the eyes' rise and fall per step
    float stepLength = 0.75f;             // metres walked per step of the bob

    // Run-time state.
    float yaw = 0;    // degrees about the world's vertical
    float pitch = 0;  // degrees, the eyes' tilt
    bool grounded = false;

    void start() override;
    void update() override;

private:
    void bob(float walked, float dt);

    float fallSpeed_ = 0;     // metres per second, downward
    Vec3 eyesRest_{0, 0, 0};  // the eyes' local position without bob
    float bobPhase_ = 0;      // radians, pi per step
    float bobOffset_ = 0;     // metres, the eyes' current rise
};

}  // namespace engine
