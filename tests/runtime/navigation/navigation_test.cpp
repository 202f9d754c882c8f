// The navigation mesh and agent through the running engine: a real Recast bake of the
// scene's static colliders and agents on a DetourCrowd.
#include <cmath>

#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

// Tests either share one room through loadRoom or load their own boxes. agent() looks the
// component up on each call, so it stays right after a new load has replaced the scene.
class NavigationTest : public WorldFixture {
protected:
    // A floor with a wall across the middle (a gap at x > 6) and an agent at z = -5.
    void loadRoom(json agentFields = json::object()) {
        // Fields a test passes overwrite these defaults key by key and new keys are added:
        // {"stoppingDistance", 1} keeps the speed of 3.5 and the radius of 0.4.
        json agent = json{{"type", "NavMeshAgent"}, {"speed", 3.5f}, {"acceleration", 20}, {"radius", 0.4f}};
        agent.update(agentFields);
        // The wall is 20 m wide around x = -4, so it runs from x = -14 to 6.
        load(json::array({scene::floor(), scene::wall("Wall", vec(-4, 1, 0), vec(20, 2, 0.5f)),
                          object("Agent", vec(0, 0, -5), json::array({agent}))}));
    }
    engine::NavMeshAgent& agent() { return get<engine::NavMeshAgent>("Agent"); }
};

TEST_F(NavigationTest, BakesTheStaticGeometryAndFindsPathsAroundWalls) {
    loadRoom();
    ASSERT_TRUE(navigation().hasMesh());
    EXPECT_FALSE(navigation().polygons().empty());
    float around = navigation().pathLength({0, 0, -5}, {0, 0, 5});
    // Straight through the wall would be 10 m. Round the end at x = 6, two legs of sqrt(36 + 25) =
    // 7.8 m make about 15.6. The upper limit rules out the end at x = -14, whose legs of 14.9 m
    // come to nearly 30.
    EXPECT_GT(around, 14) << "the wall is walked round";
    EXPECT_LT(around, 20);
    engine::Vec3 snapped;
    // The third argument bounds the search: a floor 1 m below is within 2 m, a floor 50 m below is
    // not.
    EXPECT_TRUE(navigation().nearestPoint({3, 1, 3}, 2, snapped));
    EXPECT_NEAR(snapped.y, 0, 0.25f);
    EXPECT_FALSE(navigation().nearestPoint({3, 50, 3}, 2, snapped)) << "far above the mesh";
}

TEST_F(NavigationTest, APointBeyondAWallWithoutAGapHasNoPath) {
    load(json::array({scene::floor(), scene::wall("Wall", vec(0, 1, 0), vec(40, 2, 0.5f))}));
    ASSERT_TRUE(navigation().hasMesh());
    // Detour can answer an unreachable goal with a partial path to the closest polygon. Its length
    // must not come back as the distance, so the result is infinite.
    EXPECT_TRUE(std::isinf(navigation().pathLength({0, 0, -5}, {0, 0, 5}))) << "not the way to the wall";
    EXPECT_NEAR(navigation().pathLength({0, 0, -5}, {0, 0, -10}), 5, 0.3f);
}

TEST_F(NavigationTest, AgentWalksToItsDestinationAndArrives) {
    loadRoom();
    ASSERT_TRUE(agent().setDestination({0, 0, 5}));
    // Infinity here keeps a test such as remainingDistance() <= stoppingDistance from reporting
    // arrival before a path exists.
    EXPECT_TRUE(std::isinf(agent().remainingDistance())) << "the path is not known before the next update";
    EXPECT_TRUE(agent().pathPending());
    frames(1);
    EXPECT_TRUE(agent().hasPath());
    EXPECT_GT(agent().remainingDistance(), 14);
    // About 16 m at 3.5 m/s takes under 5 s, so 10 s leaves time to speed up, turn and settle.
    seconds(10);
    EXPECT_LE(agent().remainingDistance(), agent().stoppingDistance + 0.1f);
    EXPECT_LT(engine::distance(find("Agent").position(), {0, 0, 5}), 0.3f);
    EXPECT_GT(find("Agent").position().x, 5.5f - 10) << "went round the wall";
}

TEST_F(NavigationTest, StopStateHaltsAndClearingResumes) {
    loadRoom({{"stoppingDistance", 1.0f}});
    agent().setDestination({3, 0, -5});
    // At 3.5 m/s the agent covers at most about 1 m in 0.3 s, so it is stopped mid-walk, before
    // the 2 m that would end the walk anyway.
    seconds(0.3f);
    agent().setStopped(true);
    engine::Vec3 held = find("Agent").position();
    seconds(1);
    EXPECT_LT(engine::distance(find("Agent").position(), held), 0.01f);
    // No new setDestination follows: the destination has to survive the stop.
    agent().setStopped(false);
    seconds(3);
    EXPECT_LE(agent().remainingDistance(), 1.0f);
    // The goal is x = 3 and the stopping distance 1, so the agent halts near x = 2.
    EXPECT_NEAR(find("Agent").position().x, 2, 0.3f) << "stops at its stopping distance";
}

TEST_F(NavigationTest, DestinationsOffTheMeshSnapOrAreRefused) {
    loadRoom();
    EXPECT_TRUE(agent().setDestination({2, 1.5f, -3})) << "above the floor: snapped down";
    EXPECT_NEAR(agent().destination().y, 0, 0.25f);
    EXPECT_FALSE(agent().setDestination({100, 0, 100})) << "far off the mesh";
    // x is still 2 from the accepted call, so a caller may try a point and keep walking to the old
    // one when it gets false.
    EXPECT_NEAR(agent().destination().x, 2, 0.01f) << "a refused destination changes nothing";
}

TEST_F(NavigationTest, FurnitureMarkedNotWalkableIsNeverWalkedOn) {
    for (bool walkable : {true, false}) {
        json table = json{{"type", "BoxCollider"}, {"size", vec(2, 0.45f, 2)}, {"isStatic", true}, {"navWalkable", walkable}};
        load(json::array({scene::floor(), object("Table", vec(5, 0.225f, 5), json::array({table}))}));
        engine::Vec3 p;
        // The table's top is at 0.225 + 0.225 = 0.45 m and the search reaches 0.2 m, so the floor
        // cannot be found by mistake. Only the walkable table has to give a point; for the other,
        // either answer passes here.
        ASSERT_TRUE(navigation().nearestPoint({5, 0.45f, 5}, 0.2f, p) || !walkable);
        bool onTop = navigation().nearestPoint({5, 0.45f, 5}, 0.2f, p) && p.y > 0.3f;
        EXPECT_EQ(onTop, walkable);
    }
}

TEST_F(NavigationTest, AHiddenAgentRejoinsWhereItsObjectStands) {
    loadRoom();
    agent().setDestination({3, 0, -5});
    seconds(2);
    find("Agent").setActive(false);
    // Moved while hidden: an agent that came back at its old place would stand near (3, 0, -5),
    // some 6.7 m from here.
    find("Agent").setPosition({-3, 0, -8});
    find("Agent").setActive(true);
    frames(1);
    EXPECT_LT(engine::distance(find("Agent").position(), {-3, 0, -8}), 0.5f);
}

// Scenes whose static geometry gives no mesh: each loads, one warning names the scene and
// the reason, and its agent finds no path (no crash, no unbounded allocation).
struct NoMeshCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    json objects;
    // Matched as the start of the warning's reason, so it may stop before figures that are awkward
    // to spell out.
    const char* reason;
};

// Spans follow from the boxes: the far wall ends at 5000.5 and the floor begins at -20, which
// gives 5020.5 m, or 25102 whole cells of 0.20 m. At 1e12 m the cell count, about 5e12, no longer
// fits a 32-bit integer.
const NoMeshCase kNoMeshCases[] = {
    {"ThinBoxAlongX", json::array({scene::wall("Box", vec(0, 1, 2), vec(1, 3, 0.1f))}),
     "nothing to walk on: the static geometry spans 1.0 x 0.1 m, less than one 0.20 m cell across"},
    {"ThinBoxAlongZ", json::array({scene::wall("Box", vec(0, 1, 2), vec(0.09f, 3, 1))}),
     "nothing to walk on: the static geometry spans 0.1 x 1.0 m, less than one 0.20 m cell across"},
    {"TooSmallToStandOn", json::array({scene::wall("Box", vec(0, 0.5f, 0), vec(1, 1, 1))}), "nothing walkable"},
    {"OneWallKilometresAway", json::array({scene::floor(), scene::wall("Wall", vec(5000, 1.5f, 5000), vec(1, 3, 1))}),
     "the static geometry spans 5020.5 x 5020.5 m (25102 x 25102 cells of 0.20 m); a bake takes at most 4096 "
     "cells per side and 4194304 in all"},
    {"AWallBeyondTheIntegers", json::array({scene::floor(), scene::wall("Wall", vec(1e12f, 1.5f, 0), vec(1, 3, 1))}),
     "the static geometry spans "},
    {"APillarBeyondTheSpanHeight", json::array({scene::floor(), scene::wall("Pillar", vec(0, 5e4f, 0), vec(1, 1e5f, 1))}),
     "the static geometry spans 100004.0 m in height; a bake takes at most 819.1 m"},
};

class SceneWithoutMesh : public WorldFixture, public testing::WithParamInterface<NoMeshCase> {};

TEST_P(SceneWithoutMesh, LoadsWithOneWarningAndAgentsFindNoPath) {
    const NoMeshCase& c = GetParam();
    json objects = c.objects;
    // The agent is added to a copy, since the parameter is const and shared.
    objects.push_back(object("Agent", vec(0, 0, -5), json::array({json{{"type", "NavMeshAgent"}}})));
    load(objects);
    EXPECT_FALSE(navigation().hasMesh());
    const std::string prefix = "Navigation: scene 'Test' has no navigation mesh: " + std::string(c.reason);
    int warnings = 0;
    for (const auto& line : context().log.lines())
        if (line.text.rfind(prefix, 0) == 0 && line.level == engine::LogLevel::Warning) ++warnings;
    // Exactly one: a warning repeated by a retry would fail as surely as a missing one.
    EXPECT_EQ(warnings, 1) << "expected a warning starting: " << prefix;
    auto& agent = get<engine::NavMeshAgent>("Agent");
    EXPECT_FALSE(agent.setDestination({0, 0, 5}));
    frames(2);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(std::isinf(navigation().pathLength({0, 0, -5}, {0, 0, 5})));
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneWithoutMesh, testing::ValuesIn(kNoMeshCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Having no static collider is not an error, unlike static geometry that fails to bake, so no log
// line may mention navigation.
TEST_F(NavigationTest, ASceneWithoutStaticCollidersStaysSilent) {
    load(json::array({object("Agent", vec(0, 0, 0), json::array({json{{"type", "NavMeshAgent"}}}))}));
    EXPECT_FALSE(navigation().hasMesh());
    for (const auto& line : context().log.lines()) EXPECT_EQ(line.text.find("Navigation"), std::string::npos) << line.text;
}
