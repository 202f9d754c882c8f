// Bakes a Detour navigation mesh from world-space triangles with Recast (one tile).
// Depends on: Recast, Detour.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

class dtNavMesh;

namespace runtime {

struct BakeSettings {
    float cellSize = 0.2f;       // metres
    float cellHeight = 0.1f;     // metres
    float agentHeight = 2.0f;    // metres
    float agentRadius = 0.3f;    // metres
    float agentClimb = 0.4f;     // metres
    float maxSlope = 45;         // degrees
};

struct BakeInput {
    std::vector<engine::Vec3> vertices;
    std::vector<int> indices;
    std::vector<unsigned char> walkable;  // per triangle: 0 never walkable, 1 walkable if flat
};

// A baked mesh, or nullptr with `error` set. The caller owns the result (dtFreeNavMesh).
dtNavMesh* bakeNavMesh(const BakeInput& input, const BakeSettings& settings, std::string& error);

}  // namespace runtime
