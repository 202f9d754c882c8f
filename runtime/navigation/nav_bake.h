// Bakes a Detour navigation mesh from world-space triangles with Recast (one tile).
// Depends on: Recast, Detour.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

class dtNavMesh;

namespace runtime {

struct BakeSettings {
    float cellSize = 0.2f;     // metres
    float cellHeight = 0.1f;   // metres
    float agentHeight = 2.0f;  // metres
    float agentRadius = 0.3f;  // metres
    float agentClimb = 0.4f;   // metres
    float maxSlope = 45;       // degrees
};

struct BakeInput {
    std::vector<engine::Vec3> vertices;
    std::vector<int> indices;
    std::vector<unsigned char> walkable;  // per triangle: 0 never walkable, 1 walkable if flat
};

// The largest grid a bake makes (cells of BakeSettings::cellSize): 4096 cells per side
// and 4 Mi cells in all, 819 m across or a 409 m square at 0.2 m cells (a house spans
// 30 m). Beyond, the bake refuses instead of allocating without bound.
constexpr long kMaxGridCellsPerSide = 4096;
constexpr long kMaxGridCells = 4096L * 1024;

// A baked mesh, or nullptr with `error` set (never a crash: degenerate, empty, huge or
// non-finite geometry is refused). The caller owns the result (dtFreeNavMesh).
dtNavMesh* bakeNavMesh(const BakeInput& input, const BakeSettings& settings, std::string& error);

}  // namespace runtime
