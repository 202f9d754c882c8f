// The navigation bake of a 30 x 30 m one-floor house, and a crowd update with 3 agents.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>

#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "runtime/navigation/detour_navigation.h"
#include "runtime/navigation/nav_bake.h"
#include "tests/support/enemy_house.h"

namespace {

// Walks each root's subtree with an explicit stack and gathers the world triangles of static
// colliders into one bake input. The walkable array must stay parallel to the triangles: one flag
// for each index triple, in the same order.
runtime::BakeInput houseGeometry(engine::World& world) {
    runtime::BakeInput in;
    for (engine::SceneObject* root : world.roots()) {
        std::vector<engine::SceneObject*> stack{root};
        while (!stack.empty()) {
            engine::SceneObject* o = stack.back();
            stack.pop_back();
            for (auto* c : o->getComponents<engine::Collider>()) {
                if (!c->isStatic) continue;
                // The index count before the append shows how many triangles this collider added:
                // going from 30 to 66 indices gives 36 / 3 = 12 flags.
                size_t before = in.indices.size();
                c->worldTriangles(in.vertices, in.indices);
                in.walkable.insert(in.walkable.end(), (in.indices.size() - before) / 3, c->navWalkable ? 1 : 0);
            }
            for (auto* ch : o->children()) stack.push_back(ch);
        }
    }
    return in;
}

// The geometry is gathered once, before the loop, so the time covers the bake and the freeing of
// its mesh. cellSize is in metres.
void bakeAt(benchmark::State& state, float cellSize) {
    bench::HouseWorld house;
    if (!house.ok()) return state.SkipWithError("house did not load");
    runtime::BakeInput in = houseGeometry(house.host().world());
    runtime::BakeSettings settings;
    settings.cellSize = cellSize;
    for (auto _ : state) {
        std::string error;
        dtNavMesh* mesh = runtime::bakeNavMesh(in, settings, error);
        if (!mesh) return state.SkipWithError(error.c_str());
        // Each bake hands over a new mesh, which would leak on every iteration without this call.
        dtFreeNavMesh(mesh);
    }
    state.counters["triangles"] = static_cast<double>(in.indices.size() / 3);
}

void BM_BakeHouse30x30_Cell20cm(benchmark::State& state) { bakeAt(state, 0.2f); }
void BM_BakeHouse30x30_Cell10cm(benchmark::State& state) { bakeAt(state, 0.1f); }
BENCHMARK(BM_BakeHouse30x30_Cell20cm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeHouse30x30_Cell10cm)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate3Agents(benchmark::State& state) {
    bench::HouseWorld house;
    if (!house.ok()) return state.SkipWithError("house did not load");
    engine::World& world = house.host().world();
    // A reference cast, so a different navigation implementation throws std::bad_cast here instead
    // of giving a null pointer.
    auto& nav = dynamic_cast<runtime::DetourNavigation&>(*house.host().context().navigation);
    std::vector<engine::NavMeshAgent*> agents;
    agents.reserve(3);
    for (int e = 0; e < 3; ++e) agents.push_back(world.find(bench::named("Vormel", e))->getComponent<engine::NavMeshAgent>());
    const engine::Vec3 targets[2] = {{10, 0, 10}, {-10, 0, -10}};
    int leg = 0;
    for (auto& a : agents) a->setDestination(targets[0]);
    long steps = 0;
    for (auto _ : state) {
        nav.step(1.0f / 60);
        // 600 steps of 1/60 s are 10 simulated seconds. Step 600 sends the agents to targets[1],
        // step 1200 back to targets[0]; the new requests are made with the clock stopped.
        if (++steps % 600 == 0) {
            leg = 1 - leg;
            state.PauseTiming();
            for (auto& a : agents) a->setDestination(targets[leg]);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CrowdUpdate3Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
