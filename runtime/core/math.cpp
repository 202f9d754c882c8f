// The engine's rotation conventions on top of GLM.
//
// GLM's quaternion maths is convention-free; only the sign of angles and the Euler
// order need care. In a left-handed frame a positive rotation about an axis turns
// clockwise when looking along the axis, which is GLM's right-handed formula applied
// to the same numbers: the handedness lives in how the axes are drawn, not in the maths.
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Quat identityRotation() { return Quat(1, 0, 0, 0); }

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis)); }

Quat euler(const Vec3& d) {
    // z first, then x, then y, all about world axes: q = y * x * z.
    return angleAxis(d.y, Vec3(0, 1, 0)) * angleAxis(d.x, Vec3(1, 0, 0)) * angleAxis(d.z, Vec3(0, 0, 1));
}

Vec3 eulerAngles(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in GLM.
    glm::mat3 m = glm::mat3_cast(q);
    // Row 1, column 2 (r12) = -sin(x); row 1 of columns 0 and 1 hold sin(z) and cos(z) times cos(x).
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    float x, y, z;
    // Below this cos(x) the y and z terms drown in rounding; above it, x, y and z read back
    // within a few hundredths of a degree even a fraction of a degree from straight up.
    if (cx > 5e-4f) {
        x = std::atan2(sx, cx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the turn about the vertical into y.
        x = sx > 0 ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg));
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::length(forwardIn) < kEpsilon) return identityRotation();
    Vec3 f = glm::normalize(forwardIn);
    Vec3 up = upIn;
    if (glm::length(glm::cross(up, f)) < kEpsilon) up = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Vec3 r = glm::normalize(glm::cross(up, f));  // left-handed: right = up x forward
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

bool sameRotation(const Quat& a, const Quat& b) { return glm::dot(a, b) > 1.0f - 0.000001f; }

float angleBetween(const Quat& a, const Quat& b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 0.000001f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quat lerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(r);
}

Quat slerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
    return glm::normalize(glm::slerp(a, b, t));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float total = angleBetween(from, to);
    if (total <= 0.0f) return to;
    return slerp(from, to, std::min(1.0f, maxDegrees / total));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

float angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < kEpsilon || lb < kEpsilon) return 0.0f;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

}  // namespace engine
