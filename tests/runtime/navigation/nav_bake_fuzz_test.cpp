// Random small sets of boxes baked through the running engine, a few hundred of them:
// thin, flat, zero-sized, rotated, tall, overlapping, walkable or not. Every bake ends in a
// mesh or in one warning naming the scene, never a crash; paths and an agent on the result
// give lengths that are finite and not negative, or infinite.
#include <cmath>
#include <random>

#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

namespace {

class NavBakeFuzz : public WorldFixture {};

TEST_F(NavBakeFuzz, RandomBoxSetsNeverCrash) {
    std::mt19937 rng(20261225);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto chance = [&](float p) { return uniform(0, 1) < p; };
    // A box side: often a sheet or a sliver, sometimes nothing, mostly a room's size.
    auto side = [&] {
        float pick = uniform(0, 1);
        if (pick < 0.05f) return 0.0f;
        if (pick < 0.35f) return uniform(0.001f, 0.3f);
        return uniform(0.3f, 9);
    };
    auto point = [&] { return engine::Vec3(uniform(-7, 7), uniform(-1, 3), uniform(-7, 7)); };

    int meshes = 0, withoutMesh = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        json objects = json::array();
        bool anyStatic = false;
        const int boxes = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < boxes; ++i) {
            json box = json{{"type", "BoxCollider"},
                            {"size", vec(side(), side(), side())},
                            {"isStatic", chance(0.85f)},
                            {"navWalkable", chance(0.8f)},
                            {"isTrigger", chance(0.05f)}};
            anyStatic = anyStatic || (box["isStatic"] && !box["isTrigger"]);
            json o = object("Box" + std::to_string(i), vec(uniform(-6, 6), uniform(-2, 3), uniform(-6, 6)), json::array({box}));
            if (chance(0.3f)) o["rotation"] = vec(uniform(-90, 90), uniform(0, 360), uniform(-90, 90));
            objects.push_back(o);
        }
        objects.push_back(object("Agent", vec(uniform(-5, 5), 0, uniform(-5, 5)),
                                 json::array({json{{"type", "NavMeshAgent"}, {"radius", uniform(0.1f, 0.6f)}}})));
        context().log.clear();
        load(objects);

        int warnings = 0;
        for (const auto& line : context().log.lines())
            if (line.text.rfind("Navigation: scene 'Test' has no navigation mesh: ", 0) == 0) ++warnings;
        if (navigation().hasMesh()) {
            ++meshes;
            EXPECT_EQ(warnings, 0);
            EXPECT_FALSE(navigation().polygons().empty());
        } else {
            ++withoutMesh;
            EXPECT_EQ(warnings, anyStatic ? 1 : 0);
        }
        for (int q = 0; q < 5; ++q) {
            float length = navigation().pathLength(point(), point());
            EXPECT_TRUE(std::isinf(length) || (std::isfinite(length) && length >= 0)) << length;
        }
        get<engine::NavMeshAgent>("Agent").setDestination(point());
        frames(3);
        if (HasFailure()) break;
    }
    EXPECT_GT(meshes, 20);
    EXPECT_GT(withoutMesh, 20);
    std::printf("[          ] %d bakes gave a mesh, %d none\n", meshes, withoutMesh);
}

}  // namespace
