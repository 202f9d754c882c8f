// Vectors and rotations with the engine's conventions.
//
// Left-handed axes, +y up, +z forward, +x right. A positive angle about +y turns
// clockwise seen from above. Euler angles (degrees) apply z, then x, then y and read
// back in 0..360. Rotations are unit quaternions; "A then B" in world space is B * A.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;   // glm stores w, x, y, z; construct with Quat(w, x, y, z)
using Color = glm::vec4;  // red, green, blue, alpha, each 0..1

inline constexpr float kEpsilon = 1e-5f;

Quat identityRotation();
// Rotation from Euler angles in degrees: z first, then x, then y.
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
// Euler angles in degrees, each in 0..360.
Vec3 eulerAngles(const Quat& q);
// Rotation of `degrees` about `axis` (left-handed: positive turns clockwise looking along the axis).
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) points along `forward`, with its up as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Vec3 rotate(const Quat& q, const Vec3& v);
// Equality as the engine tests it: dot product of the quaternions above 1 - 0.000001.
bool sameRotation(const Quat& a, const Quat& b);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
// Normalised linear interpolation on the shorter arc; t is clamped to 0..1.
Quat lerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation on the shorter arc; t is clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);
// Rotates from `from` toward `to` by at most `maxDegrees`, never past it.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Moves from `current` toward `target` by at most `maxDelta`, never past it.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float lerp(float a, float b, float t);  // t clamped to 0..1
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float clamp01(float v);
float distance(const Vec3& a, const Vec3& b);
// Unsigned angle in degrees between two directions.
float angle(const Vec3& a, const Vec3& b);

}  // namespace engine
