// Rays against the merged level mesh: BulletWorld::raycast walks the mesh's tree nearest node
// first and stops past the nearest hit; it must give exactly what Bullet's own walk gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "bench/enemy_house.h"
#include "engine/physics.h"
#include "runtime/physics/bullet_world.h"

namespace {

struct Outcome {
    bool met;
    engine::RaycastHit hit;
};

void expectSame(const Outcome& a, const Outcome& b, int ray) {
    ASSERT_EQ(a.met, b.met) << "ray " << ray;
    if (!a.met) return;
    EXPECT_EQ(a.hit.collider, b.hit.collider) << "ray " << ray;
    EXPECT_EQ(a.hit.object, b.hit.object) << "ray " << ray;
    EXPECT_EQ(a.hit.distance, b.hit.distance) << "ray " << ray;
    EXPECT_EQ(a.hit.point, b.hit.point) << "ray " << ray;
    EXPECT_EQ(a.hit.normal, b.hit.normal) << "ray " << ray;
}

}  // namespace

TEST(MeshRayTest, RandomRaysInTheHouseMatchBulletsOwnWalk) {
    bench::HouseWorld house;
    ASSERT_TRUE(house.ok());
    auto& physics = dynamic_cast<runtime::BulletWorld&>(*house.host().context().physics);
    std::mt19937 random(20261223);
    std::uniform_real_distribution<float> across(-16, 16), height(-1, 4), unit(-1, 1), length(0.05f, 40);
    // Axis-aligned and level directions too: the enemy's rays are level, and rays along the
    // walls' planes run on their boxes' faces.
    const engine::Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    int met = 0;
    const int kRays = 6000;
    for (int i = 0; i < kRays; ++i) {
        engine::RayQuery q;
        q.origin = engine::Vec3(across(random), height(random), across(random));
        if (i % 7 == 0) q.origin = glm::round(q.origin * 2.0f) * 0.5f;  // on grid lines and faces
        switch (i % 4) {
            case 0: q.direction = axes[(i / 4) % 6]; break;
            case 1: q.direction = engine::Vec3(unit(random), 0, unit(random)); break;
            default: q.direction = engine::Vec3(unit(random), unit(random), unit(random)); break;
        }
        if (glm::length(q.direction) < 1e-3f) q.direction = engine::Vec3(1, 0, 0);
        q.maxDistance = i % 10 == 0 ? std::numeric_limits<float>::infinity() : length(random);
        if (i % 13 == 0) q.layerMask = 0;  // nothing may be met
        Outcome ours{}, bullets{};
        ours.met = physics.raycast(q, ours.hit);
        bullets.met = physics.raycastThroughBullet(q, bullets.hit);
        met += ours.met;
        expectSame(ours, bullets, i);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(met, kRays / 3);  // the rays do meet the house
}

TEST(MeshRayTest, TheEnemysSightRaysMatchBulletsOwnWalk) {
    bench::HouseWorld house;
    ASSERT_TRUE(house.ok());
    auto& physics = dynamic_cast<runtime::BulletWorld&>(*house.host().context().physics);
    engine::World& world = house.host().world();
    int ray = 0;
    for (int e = 0; e < 3; ++e) {
        engine::SceneObject* eyes = world.find(bench::named("Vormel", e) + "/Eyes");
        ASSERT_NE(eyes, nullptr);
        for (int a = -180; a <= 180; a += 5) {
            engine::RayQuery q;
            q.origin = eyes->position();
            q.direction = engine::angleAxis(static_cast<float>(a), engine::Vec3(0, 1, 0)) * eyes->forward();
            q.maxDistance = 12;
            Outcome ours{}, bullets{};
            ours.met = physics.raycast(q, ours.hit);
            bullets.met = physics.raycastThroughBullet(q, bullets.hit);
            expectSame(ours, bullets, ray++);
        }
    }
}
