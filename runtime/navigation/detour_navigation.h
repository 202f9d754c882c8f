// Navigation on Recast/Detour: bakes the open scene's mesh from its static colliders when
// the scene loads (doors and other moving colliders are not obstacles; colliders marked
// not walkable block but are never walked on), caches bakes by their geometry, and moves
// every live navigation agent on a DetourCrowd once per frame, after the frame's
// sequences. Agents turn toward their velocity at their angular speed and stand their
// base offset above the mesh. An agent within its stopping distance of its destination
// (or within 0.1 m of it) has arrived and stops.
// Depends on: the engine API, Recast, Detour, DetourCrowd.
#pragma once

#include <memory>

#include "runtime/core/world_core.h"
#include "runtime/navigation/nav_bake.h"
#include "runtime/navigation/navigation_backend.h"

namespace runtime {

class DetourNavigation : public NavigationBackend, public FrameSystem {
public:
    explicit DetourNavigation(engine::Context& context, BakeSettings settings = {});
    ~DetourNavigation() override;

    bool hasMesh() const override;
    bool nearestPoint(const engine::Vec3& p, float reach, engine::Vec3& out) const override;
    float pathLength(const engine::Vec3& from, const engine::Vec3& to) const override;
    std::vector<engine::NavPolygon> polygons() const override;

    void agentEnabled(engine::NavMeshAgent& a) override;
    void agentDisabled(engine::NavMeshAgent& a) override;
    bool agentSetDestination(engine::NavMeshAgent& a, const engine::Vec3& target) override;
    void agentSetStopped(engine::NavMeshAgent& a, bool stopped) override;
    bool agentWarp(engine::NavMeshAgent& a, const engine::Vec3& position) override;

    void frameStep() override;
    void sceneLoaded() override;

    // Bakes the static colliders of the open scene now (sceneLoaded does it); false when
    // the scene gets no mesh. A scene without static colliders stays silent; any other
    // reason (nothing walkable, geometry less than a cell across or beyond the grid
    // limits of nav_bake.h) is one warning naming the scene. Without a mesh, agents find
    // no path and destinations are refused.
    bool bake();
    // The last bake's error ("" when it baked), and whether it came from the cache.
    const std::string& bakeError() const;
    bool lastBakeCached() const;
    // Steps the crowd by `dt` seconds (frameStep does it with the frame time).
    void step(float dt);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
