/*
 * Scales the turn by frame time, so the pace is the same at any frame rate; without a target the
 * object stays put.
 */
#include "game/player/OrbitCamera.h"

#include "engine/reflect.h"
#include "engine/time.h"

void OrbitCamera::update() {
    if (!PlayerOBJ) return;
    sceneObject().rotateAround(PlayerOBJ->position(), engine::Vec3(0, 1, 0), speed * time().deltaTime());
}

VORMEL_REGISTER(OrbitCamera) {
    type.field("speed", &OrbitCamera::speed);
    type.field("PlayerOBJ", &OrbitCamera::PlayerOBJ);
}
