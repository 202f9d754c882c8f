// Which rooms a camera can see (engine::Room, engine::Portal): the room of the eye, and the
// rooms seen through open portals, each through the part of the screen that the portals on
// the way leave (portal culling). What lies in no room is the outside, one more cell. A
// drawable belongs to every room its box overlaps (and to the outside where it reaches past
// the box around all rooms); it is drawn when one of them is seen.
// Plain geometry over the engine's components: no GL.
// Depends on the engine's world and math only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace runtime {

using RoomMask = uint64_t;  // one bit a room; the last bit is the outside

class RoomCulling {
public:
    static constexpr int kMaxRooms = 63;
    static constexpr RoomMask kOutside = RoomMask(1) << 63;
    static constexpr RoomMask kAll = ~RoomMask(0);

    // Reads the world's rooms and portals and whether each portal is shut (each frame:
    // doors move). A portal's door is found by its name anywhere in the world (a door may
    // be moved under a hinge of its own).
    void gather(const engine::World& world);
    bool empty() const { return rooms_.empty(); }
    // The rooms a box overlaps (kOutside when none; kAll when the scene has no rooms).
    RoomMask maskOf(const engine::Vec3& lo, const engine::Vec3& hi) const;
    // The cells seen from `eye` through `viewProj` (kAll when the scene has no rooms or the
    // eye is in none).
    RoomMask visible(const engine::Vec3& eye, const glm::mat4& viewProj) const;
    int roomCount() const { return static_cast<int>(rooms_.size()); }
    // The room holding a point (the first listed where rooms touch), kMaxRooms for the outside.
    int cellOf(const engine::Vec3& p) const;
    // The openings of the shut portals, four corners each (counter-clockwise round the opening).
    std::vector<std::array<engine::Vec3, 4>> shutOpenings() const;

private:
    struct Box {
        engine::Vec3 lo, hi;
    };
    struct Gate {
        engine::Vec3 corners[4];
        int a = -1, b = -1;  // the cells on either side (kMaxRooms: the outside)
        bool shut = false;
    };
    std::unordered_set<std::string> doorNames_;  // the doors the portals name
    std::vector<Box> rooms_;
    Box hull_;  // around every room
    std::vector<Gate> gates_;
};

}  // namespace runtime
