// Marks a touch of the player with a spark (removed 5 s later) and removes its own
// object 3 s after the first touch.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"

class collisionWithEnemyDetection : public engine::Component {
public:
    static constexpr float kSparkLifetime = 5;  // seconds
    static constexpr float kSelfLifetime = 3;   // seconds after the first touch

    engine::SceneObject* Spark = nullptr;  // the spark template

    void onCollisionEnter(const engine::Collision& collision) override;

private:
    bool leaving_ = false;
};
