// The autopilot's settings and small helpers, shared by its three parts: the frame
// (autopilot_pilot.cpp), the decisions (autopilot_decide.cpp) and the moving, aiming and
// pressing (autopilot_steer.cpp). Internal to the autopilot.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace app::pilot {

using engine::Vec2;
using engine::Vec3;

inline constexpr float kPi = 3.14159265f;
inline constexpr float kThinkEvery = 0.4f;     // seconds between decisions
inline constexpr float kSeeDistance = 12.0f;   // metres: how far the player notices Vormel in view
inline constexpr float kHearDistance = 4.0f;   // metres: Vormel noticed through a wall
inline constexpr float kFleeDistance = 9.0f;   // metres: Vormel this close (in sight, or along the house): get away
inline constexpr float kThrowDistance = 5.0f;  // metres: throw the dart from here
inline constexpr float kDoorNear = 1.9f;       // metres: a closed door this close on the route is opened
// The safe field: a cell counts when Vormel's way to it exceeds kMargin + kShare x the player's.
inline constexpr float kMargin = 2.0f;  // metres
inline constexpr float kShare = 0.6f;   // Vormel's speed over the player's running speed, with slack

inline float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

inline float wrap180(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360;
    return a - 180;
}

// Distance in the plane from p to the segment a-b.
inline float segmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 1e-6f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    Vec2 q(ap.x - ab.x * t, ap.y - ab.y * t);
    return std::sqrt(q.x * q.x + q.y * q.y);
}

inline const char* keyName(int i) { return i == 2 ? "the code item" : i == 0 ? "key 0" : i == 1 ? "key 1" : "key 3"; }

// In one of the rooms either side of the hall (x -3..3), which have one or two doors.
inline bool inRoom(const Vec3& p) { return std::fabs(p.x) > 3.1f; }

}  // namespace app::pilot
