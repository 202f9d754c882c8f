/*
 * Turns the object a little each frame through the pointer that awake stores, so awake has to run
 * before the first update.
 */
#include "game/player/RotationController.h"

#include "engine/reflect.h"
#include "engine/time.h"

void RotationController::awake() { tr = &sceneObject(); }

void RotationController::update() {
    float dt = time().deltaTime();
    // At the default speedZ of 80, a frame of 0.02 s adds 1.6 degrees about z.
    tr->setLocalRotation(tr->localRotation() * engine::euler(speedX * dt, speedY * dt, speedZ * dt));
}

VORMEL_REGISTER(RotationController) {
    type.field("speedX", &RotationController::speedX);
    type.field("speedY", &RotationController::speedY);
    type.field("speedZ", &RotationController::speedZ);
}
