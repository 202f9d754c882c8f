// The physics components (colliders, rigid body, character controller) and their
// registration. They hand themselves to the context's physics world as they become live
// and leave it as they stop; without a physics world they only hold their settings.
#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "runtime/physics/physics_backend.h"

namespace engine {

using runtime::PhysicsBackend;

// The lines of one frame pile up in debugLines_, and the first call in a new frame drops the older
// ones. If nothing is drawn in a frame, the old lines stay until the next call. The length of
// direction is the length of the line, as it is not normalized.
void Physics::drawRay(const Vec3& start, const Vec3& direction, const Color& color) {
    uint64_t frame = frameNumber();
    if (frame != debugFrame_) {
        debugLines_.clear();
        debugFrame_ = frame;
    }
    debugLines_.push_back({start, start + direction, color});
}

void Collider::onEnable() {
    if (Physics* p = physics()) PhysicsBackend::of(*p).colliderEnabled(*this);
}
void Collider::onDisable() {
    if (Physics* p = physics()) PhysicsBackend::of(*p).colliderDisabled(*this);
}

namespace {

// Corner i takes its signs from its bits: bit 0 is x, bit 1 is y, bit 2 is z, so corner 5 is (+x,
// -y, +z). The face table relies on this numbering.
void addBox(const SceneObject& o, const Vec3& center, const Vec3& half, std::vector<Vec3>& v, std::vector<int>& idx) {
    // Taken before anything is appended, so the new indices stay right when v already holds other
    // vertices.
    int base = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) {
        Vec3 local(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        v.push_back(o.transformPoint(center + local));
    }
    // Each face as a quad (a, b, c, d) whose triangles (a, b, c) and (a, c, d) have
    // (b - a) x (c - a) pointing out of the box: rays skip faces seen from inside.
    static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces)
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) idx.push_back(base + t);
}

// A sphere or capsule as a coarse mesh (only the bake and merged level meshes use it).
template <class ToWorld>
void addRound(ToWorld toWorld, float radius, float halfSegment, std::vector<Vec3>& v, std::vector<int>& idx) {
    // Gives 9 rows of 12 points (108 vertices) and 192 triangles. Each pole is a whole row of
    // nearly coincident points, so one triangle of each pair there has almost no area.
    const int rings = 8, sectors = 12;
    int base = static_cast<int>(v.size());
    for (int r = 0; r <= rings; ++r) {
        float phi = 3.1415927f * static_cast<float>(r) / rings;
        // Rows 0 to 4 move up and rows 5 to 8 down, so the band between rows 4 and 5 becomes the
        // side wall. With radius 0.5 and halfSegment 0.5, row 4 lies at y = 0.5 and row 5 at about
        // -0.69. A halfSegment of 0 leaves a sphere.
        float y = std::cos(phi) * radius + (r <= rings / 2 ? halfSegment : -halfSegment);
        for (int s = 0; s < sectors; ++s) {
            float th = 2 * 3.1415927f * static_cast<float>(s) / sectors;
            Vec3 p(std::sin(phi) * std::cos(th) * radius, y, std::sin(phi) * std::sin(th) * radius);
            v.push_back(toWorld(p));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            // The modulo closes the ring: for s = 11, b is column 0 of the same row.
            int a = base + r * sectors + s, b = base + r * sectors + (s + 1) % sectors;
            int c = a + sectors, d = b + sectors;
            for (int t : {a, b, c, b, d, c}) idx.push_back(t);  // (b - a) x (c - a) points outward
        }
}

float maxAbs(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

void BoxCollider::worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    addBox(sceneObject(), center, size * 0.5f, vertices, indices);
}

void SphereCollider::worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const SceneObject& o = sceneObject();
    Vec3 c = o.transformPoint(center);
    Quat q = o.rotation();
    // The largest axis scale sets the radius and the points are only rotated and moved, so the
    // sphere stays round under uneven scale, as makeShape's does. Radius 0.5 at scale (1, 2, 1)
    // gives 1.
    float r = radius * maxAbs(o.lossyScale());
    addRound([&](const Vec3& p) { return c + q * p; }, r, 0, vertices, indices);
}

void CapsuleCollider::worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // The height includes both caps: height 2 with radius 0.5 leaves a half segment of 0.5. A
    // height below two radii gives a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    const SceneObject& o = sceneObject();
    addRound([&](const Vec3& p) { return o.transformPoint(center + p); }, radius, half, vertices, indices);
}

void CharacterController::worldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    float half = std::max(0.0f, height * 0.5f - radius);
    const SceneObject& o = sceneObject();
    addRound([&](const Vec3& p) { return o.transformPoint(center + p); }, radius, half, vertices, indices);
}

// Without a physics world, or while inactive, the object moves by the whole motion with no
// collision and counts as not grounded.
bool CharacterController::move(const Vec3& motion) {
    Physics* p = physics();
    if (!p || !isActiveAndEnabled()) {
        sceneObject().setPosition(sceneObject().position() + motion);
        grounded_ = false;
        return false;
    }
    grounded_ = PhysicsBackend::of(*p).moveController(*this, motion);
    return grounded_;
}

// A rigid body has no Bullet object of its own: BulletWorld's rebuild makes the collider on the
// same object a btRigidBody if it finds an active body there.
void Rigidbody::onEnable() {
    if (Physics* p = physics()) PhysicsBackend::of(*p).bodyEnabled(*this);
}
void Rigidbody::onDisable() {
    if (Physics* p = physics()) PhysicsBackend::of(*p).bodyDisabled(*this);
}
void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    // Set before the world is told, because Record::dynamic and rebuild read this field.
    isKinematic = kinematic;
    if (Physics* p = physics()) PhysicsBackend::of(*p).setKinematic(*this, kinematic);
}
// Mass plays no part in the change.
void Rigidbody::addVelocityChange(const Vec3& dv) { setVelocity(velocity() + dv); }
Vec3 Rigidbody::velocity() const {
    Physics* p = physics();
    return p ? PhysicsBackend::of(*p).velocity(*this) : Vec3(0);
}
// Without a physics world the value is dropped, not kept for later.
void Rigidbody::setVelocity(const Vec3& v) {
    if (Physics* p = physics()) PhysicsBackend::of(*p).setVelocity(*this, v);
}

}  // namespace engine

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::CharacterController;
using engine::Rigidbody;
using engine::SphereCollider;

// The casts are needed because even &T::isTrigger has the type of a pointer to a member of
// Collider, not of T.
template <class T>
static void colliderFields(engine::TypeBuilder<T>& type) {
    // Fields of the base, seen as fields of the registered type.
    type.field("isTrigger", static_cast<bool T::*>(&engine::Collider::isTrigger));
    type.field("isStatic", static_cast<bool T::*>(&engine::Collider::isStatic));
    type.field("navWalkable", static_cast<bool T::*>(&engine::Collider::navWalkable));
    type.field("center", static_cast<engine::Vec3 T::*>(&engine::Collider::center));
}

VORMEL_REGISTER_AS(engine::BoxCollider, BoxCollider) {
    colliderFields(type);
    type.field("size", &BoxCollider::size);
}

VORMEL_REGISTER_AS(engine::SphereCollider, SphereCollider) {
    colliderFields(type);
    type.field("radius", &SphereCollider::radius);
}

VORMEL_REGISTER_AS(engine::CapsuleCollider, CapsuleCollider) {
    colliderFields(type);
    type.field("radius", &CapsuleCollider::radius);
    type.field("height", &CapsuleCollider::height);
}

// Of the base's fields only center is registered here; isStaticCollider turns controllers down
// whatever their isStatic says.
VORMEL_REGISTER_AS(engine::CharacterController, CharacterController) {
    type.field("center", static_cast<engine::Vec3 CharacterController::*>(&engine::Collider::center));
    type.field("radius", &CharacterController::radius);
    type.field("height", &CharacterController::height);
    type.field("stepOffset", &CharacterController::stepOffset);
    type.field("slopeLimit", &CharacterController::slopeLimit);
}

// BulletWorld's rebuild reads these as it makes the Bullet object: a kinematic body gets mass 0
// and no gravity, a dynamic one a mass of at least 0.001.
VORMEL_REGISTER_AS(engine::Rigidbody, Rigidbody) {
    type.field("mass", &Rigidbody::mass);
    type.field("isKinematic", &Rigidbody::isKinematic);
    type.field("useGravity", &Rigidbody::useGravity);
}
