// The enemy's frame in a house of about 150 colliders and 10 doors: three enemies, each
// 18 sight rays and a door ray. Measured through our physics layer and, side by side,
// the same rays issued straight to Bullet on the same world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/physics.h"
#include "game/enemy/VormelDetection.h"
#include "game/enemy/VormelDoorController.h"
#include "runtime/core/core_access.h"
#include "runtime/physics/bullet_world.h"
#include "tests/support/enemy_house.h"

namespace {

struct Ray {
    engine::Vec3 from, dir;
    float length;
};

// The 57 rays of one enemy frame, as the components cast them.
std::vector<Ray> enemyRays(engine::World& world) {
    static const float angles[] = {20, 40, 60, 80, 100, 120, 140, 160, 180, -20, -40, -60, -80, -100, -120, -140, -160, -180};
    std::vector<Ray> rays;
    for (int e = 0; e < 3; ++e) {
        engine::SceneObject* eyes = world.find(bench::named("Vormel", e) + "/Eyes");
        engine::SceneObject* door = world.find(bench::named("Vormel", e) + "/DoorRay");
        for (float a : angles)
            rays.push_back({eyes->position(), engine::angleAxis(a, engine::Vec3(0, 1, 0)) * eyes->forward(), 12});
        rays.push_back({door->position(), door->forward(), 10});
    }
    return rays;
}

// Casts every ray through `cast` once per iteration and reports the time per ray.
template <class Cast>
void castEveryRay(benchmark::State& state, const std::vector<Ray>& rays, Cast cast) {
    engine::RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            engine::RayQuery q;
            q.origin = r.from;
            q.direction = r.dir;
            q.maxDistance = r.length;
            hits += cast(q, hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations() * rays.size()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EnemyRays_OurLayer(benchmark::State& state) {
    bench::HouseWorld house;
    if (!house.ok()) return state.SkipWithError("house did not load");
    engine::Physics& physics = *house.host().context().physics;
    castEveryRay(state, enemyRays(house.host().world()),
                 [&](const engine::RayQuery& q, engine::RaycastHit& hit) { return physics.raycast(q, hit); });
    state.counters["colliders"] = static_cast<double>(dynamic_cast<runtime::BulletWorld&>(physics).bulletObjectCount());
}
BENCHMARK(BM_EnemyRays_OurLayer)->Unit(benchmark::kMicrosecond);

// The same rays through our layer with the level mesh left to Bullet's own tree walk (what
// BulletWorld::raycast did before it walked the mesh nearest node first).
void BM_EnemyRays_OurLayerBulletMeshWalk(benchmark::State& state) {
    bench::HouseWorld house;
    if (!house.ok()) return state.SkipWithError("house did not load");
    auto& physics = dynamic_cast<runtime::BulletWorld&>(*house.host().context().physics);
    castEveryRay(state, enemyRays(house.host().world()),
                 [&](const engine::RayQuery& q, engine::RaycastHit& hit) { return physics.raycastThroughBullet(q, hit); });
}
BENCHMARK(BM_EnemyRays_OurLayerBulletMeshWalk)->Unit(benchmark::kMicrosecond);

void BM_EnemyRays_RawBullet(benchmark::State& state) {
    bench::HouseWorld house;
    if (!house.ok()) return state.SkipWithError("house did not load");
    auto& physics = dynamic_cast<runtime::BulletWorld&>(*house.host().context().physics);
    auto* world = static_cast<btCollisionWorld*>(physics.bulletCollisionWorld());
    std::vector<Ray> rays = enemyRays(house.host().world());
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            engine::Vec3 to = r.from + glm::normalize(r.dir) * r.length;
            btVector3 a(r.from.x, r.from.y, r.from.z), b(to.x, to.y, to.z);
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            cb.m_flags = static_cast<unsigned>(state.range(0));
            world->rayTest(a, b, cb);
            hits += cb.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations() * rays.size()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemyRays_RawBullet)
    ->Arg(btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest)
    ->Arg(0)
    ->Arg(btTriangleRaycastCallback::kF_FilterBackfaces)
    ->Unit(benchmark::kMicrosecond);

// The components' own frame steps: the three sight fans and door rays, with their debug lines.
void BM_EnemyFrame_Components(benchmark::State& state) {
    bench::HouseWorld house;
    if (!house.ok()) return state.SkipWithError("house did not load");
    engine::World& world = house.host().world();
    std::vector<VormelDetection*> sights;
    std::vector<VormelDoorController*> doors;
    for (int e = 0; e < 3; ++e) {
        sights.push_back(world.find(bench::named("Vormel", e))->getComponent<VormelDetection>());
        doors.push_back(world.find(bench::named("Vormel", e) + "/DoorRay")->getComponent<VormelDoorController>());
    }
    for (auto _ : state) {
        for (int e = 0; e < 3; ++e) {
            sights[e]->_360Ray();
            doors[e]->update();
        }
        runtime::CoreAccess::endFrame(house.host().context().time);  // a new frame for the debug lines
    }
}
BENCHMARK(BM_EnemyFrame_Components)->Unit(benchmark::kMicrosecond);

}  // namespace
