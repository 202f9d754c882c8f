// Spins its object about its own local axes: every frame the local rotation is multiplied
// by the rotation of Euler angles (speedX, speedY, speedZ) x frame time, in degrees.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class RotationController : public engine::Component {
public:
    float speedX = 20;  // degrees per second about the local x axis
    float speedY = 40;  // degrees per second about the local y axis
    float speedZ = 80;  // degrees per second about the local z axis
    // Its own object's frame, taken when the component is created.
    engine::SceneObject* tr = nullptr;

    void awake() override;
    void update() override;
};
