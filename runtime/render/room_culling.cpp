// Rooms and portals gathered from the world; the cells seen through open portals.
#include "runtime/render/room_culling.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/object.h"
#include "engine/render.h"

namespace runtime {

using engine::Vec3;

namespace {

constexpr float kOverlap = 0.02f;  // metres a box must reach into a room to belong to it

// A door's leaf shuts its portal when it lies in the opening: turned within a few degrees of
// the opening's plane and its middle close to it.
bool leafShuts(const engine::SceneObject& door, const Vec3& at, const Vec3& normal, float width) {
    // The mesh's own center, scaled and turned with the door, gives the middle of the leaf, so a
    // door whose origin sits on its hinge edge is still measured by its leaf.
    Vec3 middle = door.position();
    if (const auto* r = door.getComponent<engine::MeshRenderer>()) middle += door.rotation() * (r->center * door.lossyScale());
    Vec3 thin = door.rotation() * Vec3(0, 0, 1);
    Vec3 off = middle - at;
    float across = glm::dot(off, normal);
    // 0.985 is the cosine of about 10 degrees; abs() lets the leaf face either way. The offset is
    // split in two: under 0.2 along the normal, and less than the opening's width within its
    // plane.
    return std::abs(glm::dot(thin, normal)) > 0.985f && std::abs(across) < 0.2f && glm::length(off - across * normal) < width;
}

struct Found {
    std::vector<const engine::Room*> rooms;
    std::vector<const engine::Portal*> portals;
    std::unordered_map<std::string, const engine::SceneObject*> doors;  // by name, the first of each
};

void walk(const engine::SceneObject& o, const std::unordered_set<std::string>& doorNames, Found& found) {
    // An inactive or destroyed object ends the descent, so its whole subtree adds no rooms,
    // portals or doors. A portal whose door is hidden this way finds none and counts as open.
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (doorNames.count(o.name())) found.doors.emplace(o.name(), &o);
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<const engine::Room*>(c.get()))
            found.rooms.push_back(r);
        else if (auto* p = dynamic_cast<const engine::Portal*>(c.get()))
            found.portals.push_back(p);
    }
    for (const auto* child : o.children()) walk(*child, doorNames, found);
}

// The default has its corners crossed, so a cell not reached yet is empty and contains nothing.
// visible() relies on that to accept the first rectangle that reaches a cell.
struct Rect {
    float x0 = 1, y0 = 1, x1 = -1, y1 = -1;  // empty
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const Rect& o) const { return !empty() && o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

}  // namespace

void RoomCulling::gather(const engine::World& world) {
    rooms_.clear();
    gates_.clear();
    Found found;
    for (const auto* root : world.roots()) walk(*root, doorNames_, found);
    // Doors named by a portal for the first time: look again with their names.
    size_t known = doorNames_.size();
    // doorNames_ outlives the call, so the second walk happens just when a portal brings a new
    // name; later frames find rooms, portals and doors in one pass.
    for (const auto* p : found.portals)
        if (!p->door.empty()) doorNames_.insert(p->door);
    if (doorNames_.size() != known) {
        // Start from an empty Found, or the second walk would list each room and portal twice.
        found = Found{};
        for (const auto* root : world.roots()) walk(*root, doorNames_, found);
    }
    std::vector<const engine::Room*>& rooms = found.rooms;
    // A room's index is its bit in RoomMask, and bit 63 is the outside, so rooms past the 63rd are
    // dropped and their space counts as outside.
    if (rooms.size() > kMaxRooms) rooms.resize(kMaxRooms);
    for (const auto* r : rooms) {
        // Rooms are axis-aligned boxes: the object's rotation and scale are not applied. abs()
        // keeps lo below hi when a size is negative.
        Vec3 mid = r->sceneObject().position() + r->center, half = glm::abs(r->size) * 0.5f;
        rooms_.push_back({mid - half, mid + half});
        hull_.lo = rooms_.size() == 1 ? mid - half : glm::min(hull_.lo, mid - half);
        hull_.hi = rooms_.size() == 1 ? mid + half : glm::max(hull_.hi, mid + half);
    }
    if (rooms_.empty()) return;
    for (const auto* p : found.portals) {
        const engine::SceneObject& o = p->sceneObject();
        Vec3 at = o.position();
        engine::Quat q = o.rotation();
        Vec3 right = q * Vec3(std::abs(p->size.x) * 0.5f, 0, 0), up = q * Vec3(0, std::abs(p->size.y) * 0.5f, 0);
        Vec3 normal = q * Vec3(0, 0, 1);
        Gate g;
        g.corners[0] = at - right - up;
        g.corners[1] = at + right - up;
        g.corners[2] = at + right + up;
        g.corners[3] = at - right + up;
        // The cells are found by probing 0.3 to either side of the opening's middle. A portal with
        // the same cell on both sides leads nowhere and is dropped.
        g.a = cellOf(at + normal * 0.3f);
        g.b = cellOf(at - normal * 0.3f);
        if (g.a == g.b) continue;
        if (auto door = found.doors.find(p->door); door != found.doors.end())
            g.shut = leafShuts(*door->second, at, normal, std::abs(p->size.x));
        gates_.push_back(g);
    }
}

// Bounds are inclusive, so a point on the shared side of two rooms lies in both and the lower
// index wins. The result kMaxRooms (63) matches the kOutside bit when used as a shift.
int RoomCulling::cellOf(const Vec3& p) const {
    for (size_t i = 0; i < rooms_.size(); ++i) {
        const Box& b = rooms_[i];
        if (p.x >= b.lo.x && p.x <= b.hi.x && p.y >= b.lo.y && p.y <= b.hi.y && p.z >= b.lo.z && p.z <= b.hi.z)
            return static_cast<int>(i);
    }
    return kMaxRooms;
}

RoomMask RoomCulling::maskOf(const Vec3& lo, const Vec3& hi) const {
    if (rooms_.empty()) return kAll;
    RoomMask m = 0;
    for (size_t i = 0; i < rooms_.size(); ++i) {
        const Box& b = rooms_[i];
        bool in = true;
        // A box must pass on all three axes. A wall that reaches 0.01 into the next room stays out
        // of it, as 0.01 is not above kOverlap. A floor from y -0.01 to 0.01 under a room from 0
        // to 3 also overlaps by just 0.01, but being flat it passes the second test.
        for (int a = 0; a < 3 && in; ++a) {
            // Reaching in by kOverlap; a flat box (a floor) lying on the room's side counts.
            float from = std::max(lo[a], b.lo[a]), to = std::min(hi[a], b.hi[a]);
            in =
                to - from > kOverlap || (hi[a] - lo[a] <= kOverlap && lo[a] >= b.lo[a] - kOverlap && hi[a] <= b.hi[a] + kOverlap);
        }
        if (in) m |= RoomMask(1) << i;
    }
    // What reaches past the rooms' hull lies partly outside (the ground, the roof).
    if (!m || glm::any(glm::lessThan(lo, hull_.lo - kOverlap)) || glm::any(glm::greaterThan(hi, hull_.hi + kOverlap)))
        m |= kOutside;
    return m;
}

// A breadth-first walk over cells, in normalized device coordinates: the eye's cell gets the full
// screen (-1 to 1), and each open gate passes on the part of it that its corners cover. An eye in
// no room starts from the outside cell.
RoomMask RoomCulling::visible(const Vec3& eye, const glm::mat4& viewProj) const {
    if (rooms_.empty()) return kAll;
    Rect seen[kMaxRooms + 1];
    int start = cellOf(eye);
    seen[start] = Rect{-1, -1, 1, 1};
    std::vector<std::pair<int, Rect>> queue{{start, seen[start]}};
    // Each step widens a cell's rectangle, so the walk ends; the cap only bounds an odd level.
    for (size_t step = 0; step < queue.size() && step < 1024; ++step) {
        // Copied, not referenced: the push_back below may reallocate the queue.
        auto [cell, through] = queue[step];
        for (const Gate& g : gates_) {
            if (g.shut || (g.a != cell && g.b != cell)) continue;
            int other = g.a == cell ? g.b : g.a;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            bool behind = false, anyInFront = false;
            for (const Vec3& c : g.corners) {
                glm::vec4 clip = viewProj * glm::vec4(c, 1);
                // Dividing by a w near or below zero would mirror the corner or throw it far off,
                // so such corners are left out of the bounds and only remembered.
                if (clip.w <= 1e-3f) {
                    behind = true;
                    continue;
                }
                anyInFront = true;
                float x = clip.x / clip.w, y = clip.y / clip.w;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
            Rect r{x0, y0, x1, y1};
            if (!anyInFront) continue;
            if (behind) r = through;  // the eye stands in the opening: all it looks through
            // Clip to what the way here leaves: seen through -0.2 to 0.5, a portal spanning 0.3 to
            // 0.9 keeps 0.3 to 0.5. Nothing left means the gate is out of sight.
            r = Rect{std::max(r.x0, through.x0), std::max(r.y0, through.y0), std::min(r.x1, through.x1),
                     std::min(r.y1, through.y1)};
            if (r.empty() || seen[other].contains(r)) continue;
            // The cell keeps the bounding rectangle of all views into it, which may cover more
            // than their union, while the queue carries this view alone, so the next gates are
            // clipped by their own path.
            Rect& s = seen[other];
            s = s.empty() ? r : Rect{std::min(s.x0, r.x0), std::min(s.y0, r.y0), std::max(s.x1, r.x1), std::max(s.y1, r.y1)};
            queue.push_back({other, r});
        }
    }
    RoomMask m = 0;
    for (int i = 0; i <= kMaxRooms; ++i)
        if (!seen[i].empty()) m |= RoomMask(1) << i;
    return m;
}

// Reads gates_ as the last gather() left it, so a portal dropped there for having one cell on both
// sides gives no opening here.
std::vector<std::array<Vec3, 4>> RoomCulling::shutOpenings() const {
    std::vector<std::array<Vec3, 4>> out;
    for (const Gate& g : gates_)
        if (g.shut) out.push_back({g.corners[0], g.corners[1], g.corners[2], g.corners[3]});
    return out;
}

}  // namespace runtime
