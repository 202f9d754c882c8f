// Circles its object about the world's vertical axis through a target at a steady
// angular speed; the object's rotation turns by the same angle, so its view of the target
// stays the same. With `speed` 30 a circle takes 12 s.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class OrbitCamera : public engine::Component {
public:
    float speed = 0;                           // degrees per second
    engine::SceneObject* PlayerOBJ = nullptr;  // the target to circle

    void update() override;
};
