// Rays against the merged level mesh: BulletWorld::raycast walks the mesh's tree nearest node
// first and stops past the nearest hit; it must give exactly what Bullet's own walk gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics.h"
#include "runtime/physics/bullet_world.h"
#include "tests/support/enemy_house.h"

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

// Past about a hundred colliders that are not level geometry, rays walk Bullet's broadphase
// trees instead of the leaves of an aabb query around their origin: both must give what
// Bullet's own walk gives, among boxes, spheres and capsules turned every way, and for rays
// that share an origin (a sight fan) across frames in which the colliders move.
TEST(MeshRayTest, RaysAmongManyLooseCollidersMatchBulletsOwnWalk) {
    for (int loose : {20, 300}) {
        bench::HouseWorld house;
        ASSERT_TRUE(house.ok());
        engine::World& world = house.host().world();
        auto& physics = dynamic_cast<runtime::BulletWorld&>(*house.host().context().physics);
        std::mt19937 random(20261225 + static_cast<unsigned>(loose));
        std::uniform_real_distribution<float> across(-14, 14), height(0, 3), size(0.1f, 0.8f), turn(0, 360), unit(-1, 1);
        std::vector<engine::SceneObject*> props;
        for (int i = 0; i < loose; ++i) {
            engine::SceneObject* o = world.createObject(bench::named("Loose", i));
            o->setPosition({across(random), height(random), across(random)});
            o->setRotation(engine::euler(turn(random), turn(random), 0));
            o->setLocalScale(engine::Vec3(size(random), size(random), size(random)));
            if (i % 3 == 0)
                o->addComponent<engine::BoxCollider>();
            else if (i % 3 == 1)
                o->addComponent<engine::SphereCollider>();
            else
                o->addComponent<engine::CapsuleCollider>();
            props.push_back(o);
        }
        int ray = 0, met = 0;
        for (int frame = 0; frame < 6; ++frame) {
            house.host().frame(1.0f / 60);
            for (int p = 0; p < 40; ++p) props[static_cast<size_t>(p * 7 + frame) % props.size()]->translate({0.3f, 0, -0.2f});
            for (int fan = 0; fan < 25; ++fan) {
                engine::RayQuery q;
                q.origin = engine::Vec3(across(random), height(random), across(random));
                q.maxDistance = fan % 5 == 0 ? std::numeric_limits<float>::infinity() : 12;
                engine::Vec3 facing(unit(random), unit(random) * 0.2f, unit(random));
                for (float a = -180; a <= 180; a += 20) {
                    q.direction = engine::angleAxis(a, engine::Vec3(0, 1, 0)) * facing;
                    if (glm::length(q.direction) < 1e-3f) q.direction = engine::Vec3(1, 0, 0);
                    Outcome ours{}, bullets{};
                    ours.met = physics.raycast(q, ours.hit);
                    bullets.met = physics.raycastThroughBullet(q, bullets.hit);
                    met += ours.met && !ours.hit.collider->isStatic;
                    expectSame(ours, bullets, ray++);
                    if (HasFatalFailure()) return;
                }
            }
        }
        EXPECT_GT(met, loose >= 300 ? 300 : 20) << loose << " loose colliders: the rays do meet them";
    }
}
