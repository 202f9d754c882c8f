// Tests that let the physics world skip Bullet work whose outcome is known beforehand:
// which overlapping pairs the simulation step needs, and whether a ray could meet a convex
// collider before a given point. Each skips only what could not change a result.
// Depends on: the engine's physics components, Bullet 3.
#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics.h"

namespace runtime {

// A collider that moves on its own: a character controller, or one with a rigid body on its
// object. Collision reports and contact responses need one on at least one side of a pair.
inline bool moves(const engine::Collider& c) {
    return dynamic_cast<const engine::CharacterController*>(&c) || c.sceneObject().getComponent<engine::Rigidbody>() != nullptr;
}

// The same, as the world worked it out for a collider's Bullet object when it made it (and
// after a rigid body on its object went): kept in the object's second user index, so that
// the step's pair filter and the contact reports read a flag instead of searching the
// object's components for every pair. The level mesh's objects never move.
inline constexpr int kMovesFlag = 1;
inline void markMoves(btCollisionObject& o, bool moving) { o.setUserIndex2(moving ? kMovesFlag : 0); }
inline bool movesFlag(const btCollisionObject& o) { return o.getUserIndex2() == kMovesFlag; }

// The pairs the simulation step looks at. Bullet runs its narrow phase on every pair of
// overlapping boxes, and the level mesh's box holds the whole level; a pair with nothing
// that moves on either side (a door against the walls) neither moves a body nor reports.
// Bullet objects carry their collider as user pointer (none for the level mesh) and whether
// it moves (markMoves).
struct StepPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        return moving(a) || moving(b);
    }
    static bool moving(const btBroadphaseProxy* p) {
        return movesFlag(*static_cast<const btCollisionObject*>(p->m_clientObject));
    }
};

// Whether Bullet's convex cast of the ray from `from` to `to` could report a hit on the
// object at a fraction of the ray of at most `limit`. That cast stops within a millimetre of
// the shape (or inside it), so every hit it reports lies in the shape's own box grown by a
// centimetre; a ray that meets that box only past `limit`, or never, cannot hit nearer.
inline bool mayHitBefore(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar limit) {
    const btCollisionShape& shape = *o.getCollisionShape();
    if (!shape.isConvex()) return true;
    const btTransform& pose = o.getWorldTransform();
    btVector3 a = pose.invXform(from), b = pose.invXform(to);
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    constexpr btScalar kGrow = 0.01f;  // metres
    btScalar t0 = 0, t1 = limit;
    for (int k = 0; k < 3; ++k) {
        btScalar low = lo[k] - kGrow, high = hi[k] + kGrow, step = b[k] - a[k];
        if (std::fabs(step) < btScalar(1e-20)) {
            if (a[k] < low || a[k] > high) return false;
            continue;
        }
        btScalar enter = (low - a[k]) / step, leave = (high - a[k]) / step;
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace runtime
