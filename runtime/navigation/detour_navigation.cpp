// Recast/Detour behind engine::Navigation. See detour_navigation.h.
#include "runtime/navigation/detour_navigation.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/time.h"

namespace runtime {

using engine::NavMeshAgent;
using engine::Vec3;

namespace {

// Stands for "no path" as a result of pathLength and for "not known yet" as an agent's remaining
// distance.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kArriveSnap = 0.1f;  // metres: closer than this to the destination is arrival
// Half sizes of the box searched around a point: 2 to each side and 3 up and down. A point with no
// mesh inside that box counts as off the mesh.
const float kReach[3] = {2.0f, 3.0f, 2.0f};
// Agents beyond this number get no crowd slot; addToCrowd logs a warning and leaves their index at
// -1.
constexpr int kMaxAgents = 64;
// Limits both the polygons of a path and its corners. A longer path is cut short and does not end
// in the target polygon, so pathLength treats it like one that cannot reach the target.
constexpr int kMaxPath = 256;
// Slot 0 keeps the crowd's defaults, which resetCrowd copies and changes into this slot.
constexpr unsigned char kAvoidance = 1;  // the crowd's obstacle avoidance settings in use

// Detour allocates the mesh with its own allocator, so it has to be given back through Detour and
// not with delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};

// Bakes are kept by a hash of their geometry for the life of the process.
std::map<uint64_t, std::shared_ptr<dtNavMesh>>& bakeCache() {
    static std::map<uint64_t, std::shared_ptr<dtNavMesh>> cache;
    return cache;
}

// Works on raw bytes, so order counts and the smallest move of a vertex gives a new key. The
// walkable flags are mixed in because the same triangles with other flags are a different bake.
uint64_t hashGeometry(const BakeInput& in) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(in.vertices.data(), in.vertices.size() * sizeof(Vec3));
    mix(in.indices.data(), in.indices.size() * sizeof(int));
    mix(in.walkable.data(), in.walkable.size());
    return h;
}

// What the backend keeps for one enabled agent. An index of -1 means it is not in the crowd, and
// calls on the crowd must be skipped.
struct AgentRec {
    NavMeshAgent* agent = nullptr;
    int index = -1;  // in the crowd
    // The position last put on the scene object. step compares against it to notice that something
    // else moved the object.
    Vec3 written{0, 0, 0};
    // Set when the destination is reached and cleared by a new one. While it is set, nothing asks
    // the crowd for a path again.
    bool arrived = false;
};

}  // namespace

struct DetourNavigation::Impl {
    engine::Context& context;
    BakeSettings settings;
    std::shared_ptr<dtNavMesh> mesh;
    // Query and crowd are only allocated here. They can be used once resetCrowd has initialised
    // them with a mesh.
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    std::unordered_map<NavMeshAgent*, AgentRec> agents;
    std::string bakeError;
    bool cached = false;

    Impl(engine::Context& c, BakeSettings s) : context(c), settings(s) {
        // Polygons with any flag set may be walked, and none are shut out by their flags.
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    // Crowd and query point into the mesh without owning it. The destructor's body runs before the
    // members are destroyed, so they go before `mesh` lets go of it.
    ~Impl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    bool nearest(const Vec3& p, const float* ext, dtPolyRef& ref, Vec3& out) const {
        // Without a mesh the query was not initialised for the current state, so this test has to
        // come first.
        if (!mesh) return false;
        float pt[3];
        // Detour also reports success when the box holds no polygon, and then leaves `ref` at
        // zero. On false, `out` is not written.
        if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, pt)) || !ref) return false;
        out = Vec3(pt[0], pt[1], pt[2]);
        return true;
    }

    // The length of the shortest path; when `to` cannot be reached, infinite, or with
    // `partial` the length of the path to the reachable point nearest to it (what an agent
    // walking there has left to go).
    float pathLength(const Vec3& from, const Vec3& to, bool partial) const {
        dtPolyRef a, b;
        Vec3 pa, pb;
        if (!nearest(from, kReach, a, pa) || !nearest(to, kReach, b, pb)) return kInf;
        dtPolyRef path[kMaxPath];
        int n = 0;
        if (dtStatusFailed(query->findPath(a, b, &pa.x, &pb.x, &filter, path, &n, kMaxPath)) || n == 0) return kInf;
        if (path[n - 1] != b && !partial) return kInf;
        float straight[kMaxPath * 3];
        int ns = 0;
        Vec3 end = pb;
        // The path stops short of the target, so measure to the point of its last polygon that
        // lies nearest to the target. Aiming at the target itself would leave the polygons of the
        // path.
        if (path[n - 1] != b) {
            float closest[3];
            query->closestPointOnPoly(path[n - 1], &pb.x, closest, nullptr);
            end = Vec3(closest[0], closest[1], closest[2]);
        }
        query->findStraightPath(&pa.x, &end.x, path, n, straight, nullptr, nullptr, &ns, kMaxPath);
        float len = 0;
        // Adds up the straight pieces between corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7.
        for (int i = 1; i < ns; ++i)
            len += engine::distance(Vec3(straight[3 * i - 3], straight[3 * i - 2], straight[3 * i - 1]),
                                    Vec3(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]));
        return len;
    }

    void addToCrowd(AgentRec& r) {
        // Without a mesh the agent just stays recorded, and resetCrowd calls this again after a
        // bake. An agent already in the crowd is not added twice.
        if (!mesh || r.index >= 0) return;
        NavMeshAgent& a = *r.agent;
        auto& st = NavigationAccess::state(a);
        dtCrowdAgentParams p{};
        p.radius = a.radius;
        p.height = a.height;
        p.maxAcceleration = a.acceleration;
        p.maxSpeed = a.speed;
        // Both ranges grow with the agent: a radius of 0.5 gives 6 here and 15 for the path
        // optimisation.
        p.collisionQueryRange = a.radius * 12;
        p.pathOptimizationRange = a.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                        DT_CROWD_SEPARATION;
        p.separationWeight = 2;
        p.obstacleAvoidanceType = kAvoidance;
        // The crowd works with points on the mesh and the object sits baseOffset above them, so
        // the offset is taken off here and put back wherever a crowd position is read.
        Vec3 pos = a.sceneObject().position() - Vec3(0, a.baseOffset, 0);
        r.index = crowd->addAgent(&pos.x, &p);
        if (r.index < 0) {
            context.log.warning("Navigation: no room for agent '" + a.sceneObject().path() + "'");
            return;
        }
        const dtCrowdAgent* ag = crowd->getAgent(r.index);
        // The crowd may have moved the start onto the mesh. Giving the object that position and
        // recording it keeps step from taking the difference for an outside move.
        r.written = Vec3(ag->npos[0], ag->npos[1] + a.baseOffset, ag->npos[2]);
        a.sceneObject().setPosition(r.written);
        // A destination set earlier, while the agent was out of the crowd or before it was warped,
        // is taken up again here.
        if (st.hasDestination && !r.arrived) request(r);
    }

    void removeFromCrowd(AgentRec& r) {
        if (r.index >= 0 && crowd) crowd->removeAgent(r.index);
        r.index = -1;
    }

    // Looks the destination up again instead of keeping a polygon reference, because references
    // belong to one mesh and a bake may have replaced it. A stopped agent gets its move target
    // cleared and no new request.
    void request(AgentRec& r) {
        NavMeshAgent& a = *r.agent;
        auto& st = NavigationAccess::state(a);
        if (r.index < 0) return;
        dtPolyRef ref;
        Vec3 target;
        if (!nearest(st.destination, kReach, ref, target)) return;
        if (st.stopped) {
            crowd->resetMoveTarget(r.index);
            return;
        }
        crowd->requestMoveTarget(r.index, ref, &target.x);
    }

    // Clearing the target alone would leave the current velocity, and the agent would glide on
    // while slowing down, so the velocities are zeroed as well.
    void halt(AgentRec& r) {
        if (r.index < 0) return;
        crowd->resetMoveTarget(r.index);
        dtCrowdAgent* ag = crowd->getEditableAgent(r.index);
        std::memset(ag->vel, 0, sizeof(ag->vel));
        std::memset(ag->dvel, 0, sizeof(ag->dvel));
        std::memset(ag->nvel, 0, sizeof(ag->nvel));
    }

    // The crowd knows only the next few corners. Their pieces are added up, and if the last one is
    // not the path's end, the straight line from there to the target is added. Corners 2 and then
    // 3 apart with the target 10 further on give 15. Where the rest of the path bends, the result
    // is too short.
    float remaining(const AgentRec& r) const {
        const dtCrowdAgent* ag = crowd->getAgent(r.index);
        Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
        Vec3 last = at;
        float len = 0;
        for (int i = 0; i < ag->ncorners; ++i) {
            Vec3 c(ag->cornerVerts[3 * i], ag->cornerVerts[3 * i + 1], ag->cornerVerts[3 * i + 2]);
            len += engine::distance(last, c);
            last = c;
        }
        bool complete = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!complete) len += engine::distance(last, Vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]));
        return len;
    }

    BakeInput gather() const {
        BakeInput in;
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
            // An inactive object takes its whole subtree out. A Rigidbody leaves out only the
            // object's own colliders; its children are still visited.
            if (!o.activeInHierarchy()) return;
            if (!o.getComponent<engine::Rigidbody>())
                for (auto* c : o.getComponents<engine::Collider>()) {
                    if (!c->isStatic || c->isTrigger || !c->enabled()) continue;
                    size_t before = in.indices.size();
                    c->worldTriangles(in.vertices, in.indices);
                    // One flag for each triangle just added: a box of 12 triangles adds 36 indices
                    // and so 12 flags.
                    in.walkable.insert(in.walkable.end(), (in.indices.size() - before) / 3, c->navWalkable ? 1 : 0);
                }
            for (auto* ch : o.children()) walk(*ch);
        };
        if (context.world)
            for (auto* r : context.world->roots()) walk(*r);
        return in;
    }

    // Moves all agents to a fresh crowd on the current mesh. Their indices are slots of the old
    // crowd, so they are voided first. Without a mesh the new crowd stays uninitialised, and the
    // index of -1 keeps the other methods away from it.
    void resetCrowd() {
        for (auto& [a, r] : agents) r.index = -1;
        dtFreeCrowd(crowd);
        crowd = dtAllocCrowd();
        if (!mesh) return;
        query->init(mesh.get(), 2048);
        crowd->init(kMaxAgents, 2.0f, mesh.get());
        dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
        // Low quality: a house holds a few agents that seldom meet, and the sampling is
        // most of a crowd update.
        params.velBias = 0.5f;
        params.adaptiveDivs = 5;
        params.adaptiveRings = 2;
        params.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(kAvoidance, &params);
        // Destinations live in the agents' state and not in the crowd, so addToCrowd can request
        // them again.
        for (auto& [a, r] : agents) addToCrowd(r);
    }
};

DetourNavigation::DetourNavigation(engine::Context& context, BakeSettings settings)
    : impl_(std::make_unique<Impl>(context, settings)) {}
DetourNavigation::~DetourNavigation() = default;

bool DetourNavigation::hasMesh() const { return impl_->mesh != nullptr; }
const std::string& DetourNavigation::bakeError() const { return impl_->bakeError; }
bool DetourNavigation::lastBakeCached() const { return impl_->cached; }

bool DetourNavigation::nearestPoint(const Vec3& p, float reach, Vec3& out) const {
    // `reach` is a half size on each axis, so the search covers a box and not a sphere.
    float ext[3] = {reach, reach, reach};
    dtPolyRef ref;
    return impl_->nearest(p, ext, ref, out);
}

float DetourNavigation::pathLength(const Vec3& from, const Vec3& to) const { return impl_->pathLength(from, to, false); }

std::vector<engine::NavPolygon> DetourNavigation::polygons() const {
    std::vector<engine::NavPolygon> out;
    if (!impl_->mesh) return out;
    const dtNavMesh& m = *impl_->mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // The tile array also holds unused slots, which have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            // Off-mesh connections are links between two points and have no area to show.
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            engine::NavPolygon poly;
            for (int k = 0; k < p.vertCount; ++k) {
                const float* v = &tile->verts[p.verts[k] * 3];
                poly.vertices.emplace_back(v[0], v[1], v[2]);
            }
            out.push_back(std::move(poly));
        }
    }
    return out;
}

bool DetourNavigation::bake() {
    Impl& m = *impl_;
    BakeInput in = m.gather();
    // The crowd and query still point to the old mesh until resetCrowd below. It stays alive in
    // bakeCache, which holds every mesh used here.
    m.mesh.reset();
    m.cached = false;
    m.bakeError.clear();
    // An empty scene is recorded in bakeError but not logged, while a bake that fails on real
    // geometry gives a warning.
    if (in.indices.empty()) {
        m.bakeError = "no static geometry";
    } else {
        uint64_t key = hashGeometry(in);
        auto& cache = bakeCache();
        if (auto it = cache.find(key); it != cache.end()) {
            m.mesh = it->second;
            m.cached = true;
        } else {
            dtNavMesh* mesh = bakeNavMesh(in, m.settings, m.bakeError);
            if (mesh) {
                m.mesh = std::shared_ptr<dtNavMesh>(mesh, NavMeshDeleter());
                // Only successful bakes are kept, so a failed one is tried again the next time.
                cache[key] = m.mesh;
            } else {
                std::string scene = m.context.world ? m.context.world->activeSceneName() : std::string();
                m.context.log.warning("Navigation: scene '" + scene + "' has no navigation mesh: " + m.bakeError +
                                      ". Its agents find no path.");
            }
        }
    }
    // Runs after a failure too, so that no agent stays in a crowd built on the old mesh.
    m.resetCrowd();
    return m.mesh != nullptr;
}

void DetourNavigation::sceneLoaded() { bake(); }

void DetourNavigation::agentEnabled(NavMeshAgent& a) {
    auto& st = NavigationAccess::state(a);
    AgentRec& r = impl_->agents[&a];
    r.agent = &a;
    // The address stays good while other agents come and go, since unordered_map does not move its
    // elements. It ends with the erase in agentDisabled, which clears `backend`.
    st.backend = &r;
    impl_->addToCrowd(r);
}

void DetourNavigation::agentDisabled(NavMeshAgent& a) {
    auto& st = NavigationAccess::state(a);
    auto it = impl_->agents.find(&a);
    if (it == impl_->agents.end()) return;
    impl_->removeFromCrowd(it->second);
    impl_->agents.erase(it);
    st.backend = nullptr;
}

// False means no mesh lies near the target, and the agent's former destination stays in force.
// Otherwise the snapped point is stored, and the path is either requested from the crowd or, for a
// stopped agent, measured at once.
bool DetourNavigation::agentSetDestination(NavMeshAgent& a, const Vec3& target) {
    auto& st = NavigationAccess::state(a);
    Impl& m = *impl_;
    dtPolyRef ref;
    Vec3 snapped;
    if (!m.nearest(target, kReach, ref, snapped)) return false;
    auto known = m.agents.find(&a);
    // The chase sends the same point frame after frame: keep the path already found.
    if (known != m.agents.end() && known->second.index >= 0 && st.hasDestination && st.hasPath && !st.pending && !st.stopped &&
        !known->second.arrived && engine::distance(snapped, st.destination) < 0.01f)
        return true;
    st.destination = snapped;
    st.hasDestination = true;
    auto it = m.agents.find(&a);
    // No crowd slot: the destination is stored and reported as pending, with an infinite distance.
    if (it == m.agents.end() || it->second.index < 0) {
        st.pending = true;
        st.remaining = kInf;
        return true;
    }
    AgentRec& r = it->second;
    // Has to be cleared before the request, or step would go on treating the agent as arrived.
    r.arrived = false;
    if (st.stopped) {
        // A stopped agent keeps its place; its path is known at once.
        st.pending = false;
        st.remaining = m.pathLength(a.sceneObject().position() - Vec3(0, a.baseOffset, 0), snapped, true);
        st.hasPath = std::isfinite(st.remaining);
        return true;
    }
    st.pending = true;
    st.remaining = kInf;
    m.request(r);
    return true;
}

// request() reads st.stopped, so the flag has to be cleared before this is called to resume;
// otherwise the target would be reset again. An agent that has arrived is not sent off anew.
void DetourNavigation::agentSetStopped(NavMeshAgent& a, bool stopped) {
    auto& st = NavigationAccess::state(a);
    auto it = impl_->agents.find(&a);
    if (it == impl_->agents.end()) return;
    if (stopped)
        impl_->halt(it->second);
    else if (st.hasDestination && !it->second.arrived)
        impl_->request(it->second);
}

bool DetourNavigation::agentWarp(NavMeshAgent& a, const Vec3& position) {
    auto it = impl_->agents.find(&a);
    Vec3 p;
    dtPolyRef ref;
    if (!impl_->nearest(position, kReach, ref, p)) return false;
    // The object is moved before the agent is added again, because addToCrowd takes its start from
    // the object. Leaving and rejoining also drops the old path, and a destination not yet reached
    // is requested from the new place.
    a.sceneObject().setPosition(p + Vec3(0, a.baseOffset, 0));
    if (it != impl_->agents.end()) {
        impl_->removeFromCrowd(it->second);
        impl_->addToCrowd(it->second);
    }
    return true;
}

void DetourNavigation::frameStep() { step(impl_->context.time.deltaTime()); }

void DetourNavigation::step(float dt) {
    Impl& m = *impl_;
    // A time step of zero, as in a pause, leaves positions and states untouched.
    if (!m.mesh || dt <= 0) return;
    // Agents whose objects were moved by someone else start again from there.
    for (auto& [a, r] : m.agents) {
        if (r.index < 0) continue;
        Vec3 p = a->sceneObject().position();
        if (engine::distance(p, r.written) > 0.01f) {
            m.removeFromCrowd(r);
            m.addToCrowd(r);
        }
        dtCrowdAgentParams params = m.crowd->getAgent(r.index)->params;
        // Speed and acceleration are followed while the agent walks. Radius and height are read
        // only in addToCrowd, so changes to them wait until the agent is added again.
        if (params.maxSpeed != a->speed || params.maxAcceleration != a->acceleration) {
            params.maxSpeed = a->speed;
            params.maxAcceleration = a->acceleration;
            m.crowd->updateAgentParameters(r.index, &params);
        }
    }
    // One update moves all agents together, so outside moves and new speeds are taken in by the
    // loop before it, and results are read by the loop after it.
    m.crowd->update(dt, nullptr);
    for (auto& [a, r] : m.agents) {
        if (r.index < 0) continue;
        auto& st = NavigationAccess::state(*a);
        const dtCrowdAgent* ag = m.crowd->getAgent(r.index);
        engine::SceneObject& o = a->sceneObject();
        Vec3 pos(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]);
        Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
        st.velocity = vel;
        // The crowd can still push a stopped agent aside, so its position is written below, but it
        // reports no speed and does not turn.
        if (st.stopped) {
            vel = Vec3(0);
            st.velocity = vel;
        }
        o.setPosition(pos);
        r.written = pos;
        Vec3 flat(vel.x, 0, vel.z);
        // Turns only while really moving: at rest the direction is noise, and a zero vector cannot
        // be normalised. The height was dropped so that slopes do not tilt the agent.
        if (glm::length(flat) > 0.05f)
            o.setRotation(engine::rotateTowards(o.rotation(), engine::lookRotation(glm::normalize(flat)), a->angularSpeed * dt));
        if (!st.hasDestination || st.stopped) continue;
        if (r.arrived) {
            float d = engine::distance(Vec3(pos.x, ag->npos[1], pos.z), st.destination);
            // An arrived agent that is pushed away must not seem to be on its way again. With a
            // stopping distance of 0.5, a drift of 0.3 is reported as 0.3, and one of 0.8 as 0.
            st.remaining = d <= a->stoppingDistance ? d : 0;
            continue;
        }
        // While the crowd is still searching, neither branch applies and the agent stays pending.
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            st.pending = false;
            st.hasPath = true;
            st.remaining = m.remaining(r);
            // kArriveSnap lets an agent with stopping distance 0 arrive at all: at 0.06 left it
            // counts as arrived, and since 0.06 is more than 0, the distance is reported as 0.
            if (st.remaining <= std::max(a->stoppingDistance, kArriveSnap)) {
                r.arrived = true;
                if (st.remaining > a->stoppingDistance) st.remaining = 0;
                m.halt(r);
            }
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            st.pending = false;
            st.hasPath = false;
        }
    }
}

}  // namespace runtime
