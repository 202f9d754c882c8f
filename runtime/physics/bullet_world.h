// The physics world on Bullet: colliders, rigid bodies, triggers, collision reports, ray
// casts and the character controller's collide-and-slide.
//
// Static colliders (level geometry) are merged into one BVH triangle mesh, rebuilt when
// one of them is shown or hidden; each triangle maps back to its collider. Every other
// collider is its own Bullet object that follows its scene object (or, with a dynamic
// rigid body, moves it). Trigger overlaps are exact (contact tests each fixed step);
// colliders that leave the world while inside a trigger send no exit report. A pair
// reports triggers and collisions only when one side has a rigid body or is a character
// controller. A collider's shape is taken from its object's scale when it becomes live.
// The simulation step looks only at pairs that can move a body or report (a rigid body or a
// character controller on one side), and the level mesh sleeps as Bullet's static bodies
// do, so a body at rest on it costs nothing until something wakes it. Whether a collider
// moves is worked out when its Bullet object is made, not per pair, and the pairs of each
// step are kept in sorted vectors reused from step to step. Rays meet boxes, spheres and
// capsules exactly on their surfaces; the rays of a sight fan share one broadphase query
// around their origin (bullet_rays.cpp).
// Depends on: the engine API, Bullet 3.
#pragma once

#include <memory>

#include "runtime/core/world_core.h"
#include "runtime/physics/physics_backend.h"

namespace runtime {

class BulletWorld : public PhysicsBackend, public FrameSystem {
public:
    explicit BulletWorld(engine::Context& context);
    ~BulletWorld() override;

    bool raycast(const engine::RayQuery& query, engine::RaycastHit& hit) override;

    void colliderEnabled(engine::Collider& c) override;
    void colliderDisabled(engine::Collider& c) override;
    void bodyEnabled(engine::Rigidbody& b) override;
    void bodyDisabled(engine::Rigidbody& b) override;
    void setKinematic(engine::Rigidbody& b, bool kinematic) override;
    engine::Vec3 velocity(const engine::Rigidbody& b) const override;
    void setVelocity(engine::Rigidbody& b, const engine::Vec3& v) override;
    bool moveController(engine::CharacterController& c, const engine::Vec3& motion) override;

    void fixedStep(float dt) override;
    void sceneLoaded() override;

    // For tests and benchmarks: the number of Bullet objects, and the Bullet world itself
    // (as an opaque pointer to btCollisionWorld) for side-by-side measurements.
    size_t bulletObjectCount() const;
    void* bulletCollisionWorld();
    // Brings every Bullet object up to date with its scene object.
    void sync();
    // raycast through Bullet's own walks of the broadphase and the level mesh (raycast casts
    // the level mesh first, walking its tree nearest node first, lists the broadphase's
    // leaves in the order of Bullet's walk and passes over colliders beyond the nearest hit,
    // with the same results). Both meet boxes, spheres and capsules by exact tests.
    bool raycastThroughBullet(const engine::RayQuery& query, engine::RaycastHit& hit);

protected:
    uint64_t frameNumber() const override;

private:
    bool cast(const engine::RayQuery& query, engine::RaycastHit& hit, bool bulletMesh);

public:
    struct Impl;  // the Bullet side (bullet_world.cpp)

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
