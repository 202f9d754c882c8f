// Physics as components see it: colliders, rigid bodies, a character controller, ray
// casts, contact records and debug lines. The runtime implements it on Bullet
// (runtime/physics/); components include only this header. What the components hand the
// world as they become live, stop and move, and the world's handles on them, are the
// runtime's side (runtime/physics/physics_backend.h).
//
// Distances are metres, velocities metres per second, masses kilograms, angles degrees.
// Layers are numbers 0..31; layer 2 ("Ignore Raycast") is left out of the default ray mask.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace runtime {
struct PhysicsAccess;
}

namespace engine {

class Physics;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// A collider on a scene object. `isStatic` colliders are level geometry that never moves:
// the physics world merges them into triangle meshes (each triangle still reports its own
// collider and scene object) and the navigation bake walks on them.
struct Collider : public Component {
    bool isTrigger = false;
    bool isStatic = false;    // level geometry: walls, floors, furniture that never moves
    bool navWalkable = true;  // false: the navigation bake never walks on its tops
    Vec3 center{0, 0, 0};     // metres, in the object's local space

    // The shape as triangles in world space (for the merged level mesh and the bake).
    virtual void worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

    void onEnable() override;
    void onDisable() override;

private:
    // The physics world's handle (runtime/physics/physics_backend.h).
    friend struct runtime::PhysicsAccess;
    void* backend_ = nullptr;
};

struct BoxCollider : public Collider {
    Vec3 size{1, 1, 1};  // metres, local, before the object's scale
    void worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};

struct SphereCollider : public Collider {
    float radius = 0.5f;  // metres, times the largest axis of the object's scale
    void worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};

// Upright along the object's local y axis.
struct CapsuleCollider : public Collider {
    float radius = 0.5f;  // metres
    float height = 2.0f;  // metres, end to end, caps included
    void worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};

// A rigid body on an object that has a collider. Dynamic bodies move their object;
// kinematic bodies follow it and push dynamic bodies.
class Rigidbody : public Component {
public:
    float mass = 1;  // kilograms
    bool isKinematic = false;
    bool useGravity = true;

    // The kinematic switch: a kinematic body that becomes dynamic starts at rest.
    void setKinematic(bool kinematic);
    // Changes the velocity by `deltaVelocity` (m/s) whatever the mass.
    void addVelocityChange(const Vec3& deltaVelocity);
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);

    void onEnable() override;
    void onDisable() override;

private:
    // The physics world's handle (runtime/physics/physics_backend.h).
    friend struct runtime::PhysicsAccess;
    void* backend_ = nullptr;
};

// What a collision report carries: the other collider and its object.
struct Collision {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
};

// A character controller touching a collider during a move.
struct ControllerHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Vec3 moveDirection{0, 0, 0};
    float moveLength = 0;  // metres
};

// An upright capsule moved by collide-and-slide. `move` reports each collider touched
// through onControllerColliderHit on the object's components, only while it moves.
struct CharacterController : public Collider {
    float radius = 0.4f;      // metres
    float height = 1.8f;      // metres, caps included
    float stepOffset = 0.3f;  // metres
    float slopeLimit = 45;    // degrees

    // Moves by `motion` (metres, world space); returns whether it stands on ground.
    bool move(const Vec3& motion);
    bool isGrounded() const { return grounded_; }
    void worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    CharacterController() { center = Vec3(0, 0.9f, 0); }

private:
    bool grounded_ = false;
};

struct RayQuery {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};                                     // need not be unit length
    float maxDistance = std::numeric_limits<float>::infinity();  // metres
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = true;
};

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's scene object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;  // metres from the origin to the point
};

struct DebugLine {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    Color color{1, 1, 1, 1};
};

// The physics world.
class Physics {
public:
    virtual ~Physics() = default;
    // Closest hit; false when nothing is met. A collider that contains the origin is not met.
    virtual bool raycast(const RayQuery& query, RaycastHit& hit) = 0;

    // Developer view: lines recorded this frame (cleared at the end of each frame).
    // A line from `start` along `direction` (its length is the line's length); lines of a
    // frame replace those of the frame before.
    void drawRay(const Vec3& start, const Vec3& direction, const Color& color);
    const std::vector<DebugLine>& debugLines() const { return debugLines_; }

protected:
    virtual uint64_t frameNumber() const = 0;

private:
    std::vector<DebugLine> debugLines_;
    uint64_t debugFrame_ = 0;
};

}  // namespace engine
