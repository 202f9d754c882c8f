// The autopilot's route planner, on grids laid over the baked navigation mesh (a cell is
// walkable when the mesh covers its centre).
//
// A coarse grid (0.5 m) carries the distance fields: how far Vormel has to walk to each
// cell, and how far the player has to walk when it keeps to cells that it reaches well
// before Vormel could (the "safe" field: a cell counts only when Vormel's distance to it
// exceeds a margin plus a share of the player's own distance, the share being the ratio of
// their speeds with some slack). A fine grid (0.25 m) checks straight legs, so that a route
// read from the coarse field is pulled tight into a few straight legs. Built once per day.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"

namespace engine {
class Navigation;
}

namespace app {

class NavGrid {
public:
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    // Metres of the player's way over which the safe field compares it with Vormel's:
    // farther on, Vormel will have gone elsewhere (its patrol is random) and routes are
    // planned again every few tenths of a second.
    static constexpr float kHorizon = 8.0f;

    // Samples the mesh over the rectangle [minX, maxX] x [minZ, maxZ] at floor height.
    bool build(const engine::Navigation& nav, float cell, float minX, float maxX, float minZ, float maxZ);
    bool ready() const { return !walk_.empty(); }
    float cellSize() const { return cell_; }
    int cells() const { return nx_ * nz_; }

    int cellOf(const engine::Vec3& p) const;
    engine::Vec3 centre(int cell) const;
    bool walkable(int cell) const { return cell >= 0 && walk_[static_cast<size_t>(cell)]; }
    // The walkable cell nearest `p` within `reach` metres, -1 when none.
    int nearestWalkable(const engine::Vec3& p, float reach) const;
    // Whether a straight walk from a to b stays on walkable cells off the walls.
    bool straight(const engine::Vec3& a, const engine::Vec3& b) const;

    // Cells within an obstacle's radius count as not walkable: things that move, which the
    // mesh does not know (stools: shoving one calls Vormel; door leaves standing open).
    // Replaces the last set; true when the walkable cells changed.
    struct Obstacle {
        engine::Vec3 at;
        float radius;  // metres
    };
    bool setObstacles(const std::vector<Obstacle>& obstacles);

    // Walking distances from `from` to every cell (kInf where unreachable); `parent` gets
    // the previous cell of each cell's shortest route. With `avoid` set, a cell is entered
    // only when avoid[cell] > margin + share * min(its distance from `from`, kHorizon).
    void field(const engine::Vec3& from, std::vector<float>& dist, std::vector<int>* parent,
               const std::vector<float>* avoid = nullptr, float margin = 0, float share = 0) const;
    // The route to `cell` read from a field's parents, from its start, as cell centres.
    std::vector<engine::Vec3> route(const std::vector<int>& parent, int cell) const;

private:
    float cell_ = 0.5f;
    float minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<uint8_t> walk_;   // 1 walkable
    std::vector<uint8_t> edge_;   // 1 walkable but next to an unwalkable cell
    std::vector<uint8_t> mesh_;   // walkable by the mesh alone
    std::vector<uint8_t> steps_;  // per cell, bit k: the step to neighbour k is open
    void computeSteps();
    void updateSteps(const std::vector<int>& cells);  // the cells and their neighbours
    uint8_t stepsOf(int x, int z) const;
    std::vector<int> blockedCells_;
    mutable std::vector<int> scratchDist_;               // field(): centimetres
    mutable std::vector<std::vector<int>> scratchRing_;  // field(): the bucket ring
};

// Pulls a route of cell centres tight with the fine grid's straight-leg test.
std::vector<engine::Vec3> pullTight(const NavGrid& fine, const engine::Vec3& start, const std::vector<engine::Vec3>& cells);

}  // namespace app
