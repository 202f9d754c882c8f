// Grids, distance fields and routes on the navigation mesh.
#include "app/autopilot_plan.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/navigation.h"

namespace app {

using engine::Vec3;

// Lays the grid over the rectangle, rounding up to whole cells: 10.2 m with 0.5 m cells gives 21
// columns. Without a mesh it returns with walk_ already cleared, so ready() is false and
// nearestWalkable() answers -1.
bool NavGrid::build(const engine::Navigation& nav, float cell, float minX, float maxX, float minZ, float maxZ) {
    walk_.clear();
    if (!nav.hasMesh()) return false;
    cell_ = cell;
    minX_ = minX;
    minZ_ = minZ;
    nx_ = static_cast<int>(std::ceil((maxX - minX) / cell));
    nz_ = static_cast<int>(std::ceil((maxZ - minZ) / cell));
    walk_.assign(static_cast<size_t>(nx_ * nz_), 0);
    edge_.assign(walk_.size(), 0);
    for (int i = 0; i < nx_ * nz_; ++i) {
        Vec3 c = centre(i);
        Vec3 on;
        // The mesh must lie under the centre itself, within 3 cm sideways. A merely near mesh
        // point would make cells inside walls walkable. The 0.4 m height limit leaves out surfaces
        // well above or below the floor.
        if (nav.nearestPoint(c, 0.5f, on) && std::hypot(on.x - c.x, on.z - c.z) < 0.03f && std::fabs(on.y) < 0.4f)
            walk_[static_cast<size_t>(i)] = 1;
    }
    // Kept as the untouched result of the sampling, from which setObstacles() restores a cell once
    // nothing stands on it.
    mesh_ = walk_;
    blockedCells_.clear();
    computeSteps();
    for (int z = 0; z < nz_; ++z)
        for (int x = 0; x < nx_; ++x) {
            if (!walk_[static_cast<size_t>(z * nx_ + x)]) continue;
            // Cells at the border of the grid count as edges too. These marks come from the mesh
            // alone: obstacles set later do not change them.
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    int ax = x + dx, az = z + dz;
                    if (ax < 0 || az < 0 || ax >= nx_ || az >= nz_ || !walk_[static_cast<size_t>(az * nx_ + ax)])
                        edge_[static_cast<size_t>(z * nx_ + x)] = 1;
                }
        }
    return true;
}

namespace {
// The four straight steps come first and the four diagonals after them. stepsOf() and field() rely
// on this order in their tests of k against 4, and bit k in steps_ stands for entry k here.
const int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
const int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
}  // namespace

uint8_t NavGrid::stepsOf(int x, int z) const {
    if (!walk_[static_cast<size_t>(z * nx_ + x)]) return 0;
    uint8_t m = 0;
    for (int k = 0; k < 8; ++k) {
        int ax = x + kDx[k], az = z + kDz[k];
        if (ax < 0 || az < 0 || ax >= nx_ || az >= nz_ || !walk_[static_cast<size_t>(az * nx_ + ax)]) continue;
        // A diagonal step needs both cells beside it walkable, or the route would cut across the
        // corner of a wall. The step (+1, +1) is open only when (x+1, z) and (x, z+1) are open
        // too.
        if (k >= 4 && (!walk_[static_cast<size_t>(z * nx_ + ax)] || !walk_[static_cast<size_t>(az * nx_ + x)])) continue;
        m = static_cast<uint8_t>(m | (1u << k));
    }
    return m;
}

void NavGrid::computeSteps() {
    steps_.assign(walk_.size(), 0);
    for (int z = 0; z < nz_; ++z)
        for (int x = 0; x < nx_; ++x) steps_[static_cast<size_t>(z * nx_ + x)] = stepsOf(x, z);
}

// A cell's mask depends on all eight cells around it, so a change to one cell makes the masks of
// its neighbours stale as well.
void NavGrid::updateSteps(const std::vector<int>& cells) {
    for (int c : cells) {
        int cx = c % nx_, cz = c / nx_;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = cx + dx, z = cz + dz;
                if (x >= 0 && z >= 0 && x < nx_ && z < nz_) steps_[static_cast<size_t>(z * nx_ + x)] = stepsOf(x, z);
            }
    }
}

// Takes the old set off the grid, lays the new one on and compares the two lists of blocked cells.
// When they are equal walk_ ends as it was, so steps_ still fits and the update is skipped.
bool NavGrid::setObstacles(const std::vector<Obstacle>& obstacles) {
    std::vector<int> before = std::move(blockedCells_);
    for (int c : before) walk_[static_cast<size_t>(c)] = mesh_[static_cast<size_t>(c)];
    blockedCells_.clear();
    for (const Obstacle& o : obstacles) {
        const Vec3& p = o.at;
        const float radius = o.radius;
        // Searches a square window and then tests each centre against the circle: a radius of 0.6
        // m on 0.5 m cells gives r = 2, a window of 5 x 5 cells.
        int r = static_cast<int>(std::ceil(radius / cell_));
        int px = static_cast<int>(std::floor((p.x - minX_) / cell_)), pz = static_cast<int>(std::floor((p.z - minZ_) / cell_));
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx) {
                int x = px + dx, z = pz + dz;
                if (x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
                int c = z * nx_ + x;
                Vec3 cc = centre(c);
                // Skipping cells that are already unwalkable keeps blockedCells_ free of
                // duplicates where two obstacles overlap, and free of cells that the mesh never
                // covered.
                if (std::hypot(cc.x - p.x, cc.z - p.z) > radius || !walk_[static_cast<size_t>(c)]) continue;
                walk_[static_cast<size_t>(c)] = 0;
                blockedCells_.push_back(c);
            }
    }
    if (blockedCells_ == before) return false;
    updateSteps(before);
    updateSteps(blockedCells_);
    return true;
}

int NavGrid::cellOf(const Vec3& p) const {
    // Rounds down rather than toward zero, so that a point just outside the low border is
    // rejected: 0.2 m before minX_ with 0.5 m cells gives -1, where a plain cast would give column
    // 0.
    int x = static_cast<int>(std::floor((p.x - minX_) / cell_));
    int z = static_cast<int>(std::floor((p.z - minZ_) / cell_));
    if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return -1;
    return z * nx_ + x;
}

Vec3 NavGrid::centre(int cell) const {
    int x = cell % nx_, z = cell / nx_;
    return Vec3(minX_ + (static_cast<float>(x) + 0.5f) * cell_, 0, minZ_ + (static_cast<float>(z) + 0.5f) * cell_);
}

int NavGrid::nearestWalkable(const Vec3& p, float reach) const {
    if (!ready()) return -1;
    int r = static_cast<int>(std::ceil(reach / cell_));
    int px = static_cast<int>(std::floor((p.x - minX_) / cell_)), pz = static_cast<int>(std::floor((p.z - minZ_) / cell_));
    float best = kInf;
    int bestCell = -1;
    for (int dz = -r; dz <= r; ++dz)
        for (int dx = -r; dx <= r; ++dx) {
            int x = px + dx, z = pz + dz;
            if (x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
            int cell = z * nx_ + x;
            if (!walk_[static_cast<size_t>(cell)]) continue;
            Vec3 c = centre(cell);
            // A cell along a wall counts as 0.1 m farther, so an open cell at 0.35 m wins over a
            // wall cell at 0.30 m. The final test allows the same 0.1 m on top of the reach.
            float d = std::hypot(c.x - p.x, c.z - p.z) + (edge_[static_cast<size_t>(cell)] ? 0.1f : 0.0f);
            if (d < best) best = d, bestCell = cell;
        }
    return best <= reach + 0.1f ? bestCell : -1;
}

bool NavGrid::straight(const Vec3& a, const Vec3& b) const {
    float len = std::hypot(b.x - a.x, b.z - a.z);
    // Samples about every half cell, so that hardly any cell on the line is stepped over: 2 m on
    // 0.25 m cells makes 16 steps of 0.125 m.
    int steps = std::max(1, static_cast<int>(len / (cell_ * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        int c = cellOf(a + (b - a) * t);
        if (c < 0 || !walk_[static_cast<size_t>(c)]) return false;
        // Wall cells are accepted at the first two and last two samples only, because a leg may
        // start or end beside a wall but must not run along one.
        if (edge_[static_cast<size_t>(c)] && i > 1 && i + 1 < steps) return false;
    }
    return true;
}

void NavGrid::field(const Vec3& from, std::vector<float>& dist, std::vector<int>* parent, const std::vector<float>* avoid,
                    float margin, float share) const {
    // Dijkstra with a bucket queue: steps cost whole centimetres (a straight step one cell,
    // a diagonal step 1.41 cells, 15 % more along a wall), so the queue is a ring of buckets.
    size_t n = walk_.size();
    dist.assign(n, kInf);
    if (parent) parent->assign(n, -1);
    int start = nearestWalkable(from, 1.5f);
    // With no walkable cell within 1.5 m of the start, each distance stays kInf and each parent
    // -1.
    if (start < 0) return;
    const int straightCost = static_cast<int>(std::lround(cell_ * 100));
    const int diagonalCost = static_cast<int>(std::lround(cell_ * 141.421356f));
    // The ring must be longer than the dearest step, or entries of different distances would share
    // a bucket. With 0.5 m cells a straight step costs 50, a diagonal 71 and a diagonal onto a
    // wall cell 81, against a ring of 144.
    const int ringSize = diagonalCost * 2 + 2;
    // The work arrays are members so that repeated calls reuse their memory. Two calls on the same
    // grid must therefore not run at the same time.
    std::vector<int>& best = scratchDist_;
    best.assign(n, std::numeric_limits<int>::max());
    std::vector<std::vector<int>>& ring = scratchRing_;
    if (static_cast<int>(ring.size()) != ringSize) ring.assign(static_cast<size_t>(ringSize), {});
    for (auto& b : ring) b.clear();
    best[static_cast<size_t>(start)] = 0;
    ring[0].push_back(start);
    size_t pending = 1;
    int offset[8];
    for (int k = 0; k < 8; ++k) offset[k] = kDz[k] * nx_ + kDx[k];
    for (int d = 0; pending > 0; ++d) {
        std::vector<int>& bucket = ring[static_cast<size_t>(d % ringSize)];
        // New entries land in other buckets, since a step costs more than nothing and less than
        // the ring's length, so the bucket does not grow while it is read.
        for (size_t i = 0; i < bucket.size(); ++i) {
            int cell = bucket[i];
            --pending;
            if (best[static_cast<size_t>(cell)] != d) continue;  // reached sooner by another way
            const unsigned mask = steps_[static_cast<size_t>(cell)];
            for (int k = 0; k < 8; ++k) {
                if (!(mask & (1u << k))) continue;
                int next = cell + offset[k];
                int step = k < 4 ? straightCost : diagonalCost;
                if (edge_[static_cast<size_t>(next)]) step += step * 15 / 100;
                int nd = d + step;
                if (nd >= best[static_cast<size_t>(next)]) continue;
                float metres = static_cast<float>(nd) * 0.01f;
                // The first metre is exempt, so that a player already close to the avoided one can
                // still get away. With margin 1 and share 0.5, a cell 4 m along needs avoid above
                // 3; from 8 m on the bound stays at 5.
                if (avoid && metres > 1.0f && (*avoid)[static_cast<size_t>(next)] <= margin + share * std::min(metres, kHorizon))
                    continue;
                best[static_cast<size_t>(next)] = nd;
                if (parent) (*parent)[static_cast<size_t>(next)] = cell;
                ring[static_cast<size_t>(nd % ringSize)].push_back(next);
                ++pending;
            }
        }
        bucket.clear();
    }
    for (size_t i = 0; i < n; ++i)
        if (best[i] != std::numeric_limits<int>::max()) dist[i] = static_cast<float>(best[i]) * 0.01f;
}

std::vector<Vec3> NavGrid::route(const std::vector<int>& parent, int cell) const {
    std::vector<Vec3> out;
    // Follows the parents back to the start, whose parent is -1, and then reverses the list. The
    // guard ends the walk after as many steps as there are cells; a negative cell gives an empty
    // route.
    for (int c = cell, guard = 0; c >= 0 && guard < cells(); c = parent[static_cast<size_t>(c)], ++guard)
        out.push_back(centre(c));
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Vec3> pullTight(const NavGrid& fine, const Vec3& start, const std::vector<Vec3>& cells) {
    std::vector<Vec3> pts;
    // The player's real position takes the place of the first cell's centre, so the route does not
    // begin with a step back to that centre.
    pts.push_back(Vec3(start.x, 0, start.z));
    for (size_t i = 1; i < cells.size(); ++i) pts.push_back(cells[i]);
    if (pts.size() < 3) return pts;
    std::vector<Vec3> out{pts.front()};
    size_t i = 0;
    while (i + 1 < pts.size()) {
        size_t j = i + 1;
        // Tries the farthest point first, at most 24 ahead (12 m of straight 0.5 m cells), and
        // takes the first that can be reached straight. If none can, the next point is taken
        // untested, so the loop always advances.
        for (size_t k = std::min(pts.size() - 1, i + 24); k > i + 1; --k)
            if (fine.straight(pts[i], pts[k])) {
                j = k;
                break;
            }
        out.push_back(pts[j]);
        i = j;
    }
    return out;
}

}  // namespace app
