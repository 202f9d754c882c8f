// The Recast pipeline: rasterise, filter, regions, contours, polygons, detail mesh, then
// Detour data. Furniture marked not walkable keeps its volume (it still blocks) but its
// tops never become walkable. The grid is checked before anything is allocated: geometry
// less than a cell across (Recast would index a grid of no cells), points that are not
// finite, or an extent beyond the grid limits (nav_bake.h) are refused with the reason.
#include "runtime/navigation/nav_bake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

namespace runtime {

namespace {
// Recast objects come from rcAlloc functions and must go back through the matching rcFree
// function, not delete. These deleters let a unique_ptr do that, so every early return in
// bakeNavMesh releases the stages built so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The text carries no unit; callers append it. The widest span between two finite floats has 39
// digits before the point, so it fits the buffer.
std::string metres(double v, int decimals = 1) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The grid the bounds need, in doubles so that no extent can overflow it: at least one
// cell each way and within the limits.
bool checkGrid(const float* bmin, const float* bmax, float cs, float ch, std::string& error) {
    // This must come first: comparisons with NaN are false, so a NaN bound would pass all the
    // limits below.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(bmin[i]) || !std::isfinite(bmax[i])) {
            error = "the static geometry has a point that is not a finite number";
            return false;
        }
    const double sizeX = static_cast<double>(bmax[0]) - bmin[0];
    const double sizeZ = static_cast<double>(bmax[2]) - bmin[2];
    const double sizeY = static_cast<double>(bmax[1]) - bmin[1];
    // Rounded to the nearest cell, the way rcCalcGridSize counts, so the check judges the grid
    // that will be built. At 0.2 m cells, 0.09 m gives floor(0.95) = 0 and is refused, while 0.12
    // m gives floor(1.1) = 1 and passes.
    const double cellsX = std::floor(sizeX / cs + 0.5), cellsZ = std::floor(sizeZ / cs + 0.5);
    const std::string extent = metres(sizeX) + " x " + metres(sizeZ) + " m";
    if (cellsX < 1 || cellsZ < 1) {
        error = "nothing to walk on: the static geometry spans " + extent + ", less than one " + metres(cs, 2) + " m cell across";
        return false;
    }
    // Both limits are needed: a 500 m square at 0.2 m is only 2500 cells a side, but its 6.25
    // million cells exceed the total.
    if (cellsX > kMaxGridCellsPerSide || cellsZ > kMaxGridCellsPerSide || cellsX * cellsZ > kMaxGridCells) {
        error = "the static geometry spans " + extent + " (" + std::to_string(static_cast<long long>(cellsX)) + " x " +
                std::to_string(static_cast<long long>(cellsZ)) + " cells of " + metres(cs, 2) + " m); a bake takes at most " +
                std::to_string(kMaxGridCellsPerSide) + " cells per side and " + std::to_string(kMaxGridCells) + " in all";
        return false;
    }
    // Recast stores span heights in a few bits, in units of ch. The height measured here includes
    // the padding bakeNavMesh adds below and above the geometry.
    if (sizeY / ch > RC_SPAN_MAX_HEIGHT) {
        error = "the static geometry spans " + metres(sizeY) + " m in height; a bake takes at most " +
                metres(RC_SPAN_MAX_HEIGHT * static_cast<double>(ch)) + " m";
        return false;
    }
    return true;
}
}  // namespace

// Runs the stages in order, each reading the one before; the first to fail sets `error` and
// returns nullptr. `error` is not cleared on success, so callers should go by the returned
// pointer.
dtNavMesh* bakeNavMesh(const BakeInput& in, const BakeSettings& s, std::string& error) {
    if (in.indices.empty() || in.vertices.empty()) {
        error = "no static geometry to walk on";
        return nullptr;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Clearances round up and the climb rounds down, so whole cells never promise more room or
    // reach than the agent has. With the defaults, height is 20 cells and climb 4, while the
    // radius of 0.3 m is 1.5 cells and becomes 2, which is 0.4 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells: at 0.2 m, 64 cells are 2.56 square metres and 400 are 16.
    // Changing the cell size therefore changes which small islands survive.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is Detour's own limit per polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // Reads the vertices as one flat float array, which relies on Vec3 being exactly three packed
    // floats.
    const float* verts = &in.vertices[0].x;
    int nverts = static_cast<int>(in.vertices.size());
    int ntris = static_cast<int>(in.indices.size() / 3);
    // Recast indexes the vertices without checking, so a bad index has to be caught before
    // rasterisation.
    for (int index : in.indices)
        if (index < 0 || index >= nverts) {
            error = "a triangle names vertex " + std::to_string(index) + " of " + std::to_string(nverts);
            return nullptr;
        }
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // A flat floor has no height of its own; this metre below and the agent's height above give it
    // a box 3 m tall with the defaults.
    cfg.bmin[1] -= 1;
    cfg.bmax[1] += cfg.walkableHeight * cfg.ch;
    if (!checkGrid(cfg.bmin, cfg.bmax, cfg.cs, cfg.ch, error)) return nullptr;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "cannot allocate the height field";
        return nullptr;
    }
    // The zeros matter: rcMarkWalkableTriangles only writes the triangles that are flat enough and
    // leaves the others as they were.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, in.indices.data(), ntris, areas.data());
    // Runs after the slope test so that the input's flag overrides it. Triangles past the end of
    // `walkable` count as walkable.
    for (int i = 0; i < ntris; ++i)
        if (static_cast<size_t>(i) < in.walkable.size() && !in.walkable[i]) areas[i] = RC_NULL_AREA;
    // Geometry marked not walkable goes in last, merged without the climb threshold: a span
    // merged over a walkable one otherwise turns walkable whenever the tops lie within the
    // climb of each other (a 0.45 m table under a 0.4 m climb, once heights are quantised).
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> tris;
        std::vector<unsigned char> triAreas;
        for (int i = 0; i < ntris; ++i) {
            // The pass follows the input flag, not the area, so a triangle that is merely too
            // steep still goes in with the first pass.
            bool blocked = static_cast<size_t>(i) < in.walkable.size() && !in.walkable[i];
            if (blocked != (pass == 1)) continue;
            tris.insert(tris.end(), in.indices.begin() + 3 * i, in.indices.begin() + 3 * i + 3);
            triAreas.push_back(areas[i]);
        }
        if (tris.empty()) continue;
        if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), triAreas.data(), static_cast<int>(triAreas.size()), *solid,
                                  pass == 0 ? cfg.walkableClimb : 0)) {
            error = "rasterisation failed";
            return nullptr;
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // These two filters only take walkability away, at drops beyond the climb and under low
    // ceilings, so they follow the one that can grant it.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    // The order is fixed: erosion pulls the walkable area back by the agent's radius, the distance
    // field measures from the eroded edges, and the regions grow from that field.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "region building failed";
        return nullptr;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "contour building failed";
        return nullptr;
    }
    std::unique_ptr<rcPolyMesh, PolyDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "polygon building failed";
        return nullptr;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "detail mesh building failed";
        return nullptr;
    }
    // Geometry with no walkable surface can pass every stage above and end up here as an empty
    // mesh, so it gets its own reason.
    if (pmesh->npolys == 0) {
        error = "nothing walkable";
        return nullptr;
    }
    // Every query filter includes flag 1: polygons without flags are never found.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = 1;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these in metres, so the unrounded settings are passed rather than the cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // The polygon vertices are whole cells from bmin; Detour needs both sizes to place them, so x
    // = 10 lies 2 m from bmin at 0.2 m cells.
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour copies its input into one new buffer, so the Recast meshes may be freed on return.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour could not take the mesh";
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the buffer only once init succeeds; on failure it is
    // still ours to free. Both free calls accept null, which covers a failed allocation.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "Detour could not load the mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace runtime
