// The physics world's runtime side: what the physics components (colliders, rigid bodies,
// the character controller; physics_components.cpp) call on the world as they become live,
// stop and move. The game sees engine/physics.h; the one implementation, BulletWorld,
// derives from this, and the components reach it with `PhysicsBackend::of(*physics())`.
// Depends on: the engine's physics API.
#pragma once

#include "engine/physics.h"

namespace runtime {

class PhysicsBackend : public engine::Physics {
public:
    // The physics of a running game is always a PhysicsBackend: for the runtime's code that
    // is handed the game's side of it.
    static PhysicsBackend& of(engine::Physics& physics) { return static_cast<PhysicsBackend&>(physics); }

    virtual void colliderEnabled(engine::Collider& c) = 0;
    virtual void colliderDisabled(engine::Collider& c) = 0;
    virtual void bodyEnabled(engine::Rigidbody& b) = 0;
    virtual void bodyDisabled(engine::Rigidbody& b) = 0;
    virtual void setKinematic(engine::Rigidbody& b, bool kinematic) = 0;
    virtual engine::Vec3 velocity(const engine::Rigidbody& b) const = 0;
    virtual void setVelocity(engine::Rigidbody& b, const engine::Vec3& v) = 0;
    // Collide-and-slide by `motion` (metres, world space); returns whether it stands on ground.
    virtual bool moveController(engine::CharacterController& c, const engine::Vec3& motion) = 0;
};

}  // namespace runtime
