// Navigation as components see it: an agent that walks its scene object along a baked
// navigation mesh. The runtime bakes the mesh from the scene's static colliders when a
// scene loads and moves the agents on a crowd (runtime/navigation/, Recast/Detour). What
// the agent hands the navigation as it becomes live, stops and moves is the runtime's side
// (runtime/navigation/navigation_backend.h).
//
// Distances are metres, speeds metres per second, angular speeds degrees per second.
#pragma once

#include <limits>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace runtime {
struct NavigationAccess;
}

namespace engine {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;          // m/s
    float angularSpeed = 120;    // degrees/s
    float acceleration = 8;      // m/s^2
    float stoppingDistance = 0;  // metres
    float radius = 0.5f;         // metres
    float height = 2;            // metres
    float baseOffset = 0;        // metres from the mesh to the object's origin

    // Sends the agent to the mesh point nearest `target` (within a few metres); false,
    // and nothing changes, when no mesh lies near it.
    bool setDestination(const Vec3& target);
    Vec3 destination() const { return state_.destination; }
    // The stop state halts the agent on its path; clearing it resumes the path.
    bool isStopped() const { return state_.stopped; }
    void setStopped(bool stopped);
    // Distance along the path to the destination; infinite while the path is unknown.
    float remainingDistance() const { return state_.remaining; }
    bool hasPath() const { return state_.hasPath; }
    bool pathPending() const { return state_.pending; }
    Vec3 velocity() const { return state_.velocity; }
    // Moves the agent to a mesh point at once (no path).
    bool warp(const Vec3& position);

    void onEnable() override;
    void onDisable() override;

private:
    // What the navigation keeps on the agent: its handle, the destination, the path's
    // state and the crowd's velocity (runtime/navigation/navigation_backend.h).
    friend struct runtime::NavigationAccess;
    struct State {
        void* backend = nullptr;
        Vec3 destination{0, 0, 0};
        bool hasDestination = false;
        bool stopped = false;
        bool hasPath = false;
        bool pending = false;
        float remaining = std::numeric_limits<float>::infinity();
        Vec3 velocity{0, 0, 0};
    };
    State state_;
};

// A polygon of the baked mesh, for the developer view.
struct NavPolygon {
    std::vector<Vec3> vertices;
};

class Navigation {
public:
    virtual ~Navigation() = default;
    // Whether a mesh is baked for the open scene.
    virtual bool hasMesh() const = 0;
    // The nearest mesh point within `reach` metres (horizontally and vertically); false if none.
    virtual bool nearestPoint(const Vec3& p, float reach, Vec3& out) const = 0;
    // Length of the shortest path between two mesh points; infinite when none.
    virtual float pathLength(const Vec3& from, const Vec3& to) const = 0;
    virtual std::vector<NavPolygon> polygons() const = 0;
};

}  // namespace engine
