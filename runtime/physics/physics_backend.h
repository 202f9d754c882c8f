// The physics world's runtime side: what the physics components (colliders, rigid bodies,
// the character controller; physics_components.cpp) call on the world as they become live,
// stop and move. The game sees engine/physics.h; the one implementation, BulletWorld,
// derives from this, and the components reach it with `PhysicsBackend::of(*physics())`.
// The world keeps its handle on each collider and body through PhysicsAccess.
// Depends on: the engine's physics API.
#pragma once

#include "engine/physics.h"

namespace runtime {

// The physics world's one way into the colliders' and bodies' private state: its handle
// on each (null while the component is not in the world).
struct PhysicsAccess {
    static void*& handle(engine::Collider& c) { return c.backend_; }
    static void*& handle(engine::Rigidbody& b) { return b.backend_; }
    static void* handle(const engine::Rigidbody& b) { return b.backend_; }
};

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
