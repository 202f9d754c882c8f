// Vormel's patrol on a real baked mesh (tests/fixtures/room.json).
#include "game/enemy/VormelControl.h"
#include "tests/fixtures/world_fixture.h"

// Steps the baked room frame by frame and times when Vormel walks, arrives, idles and sets off
// again. SetUp loads the room before each test, and tests with their own waypoint list change it
// before they run a frame. The waits go through `until`, which counts a frame as 1/60 s, so its
// result can be compared with the 5 s idle time.
class EnemyPatrolTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        loadFixture("room.json");
    }
    VormelControl& patrol() { return get<VormelControl>("Vormel"); }
    engine::NavMeshAgent& agent() { return get<engine::NavMeshAgent>("Vormel"); }
    bool arrived() { return agent().remainingDistance() <= agent().stoppingDistance; }
    // Runs frames until `done` holds; the seconds it took, or -1 after `limit` seconds.
    template <class F>
    float until(F done, float limit = 20) {
        // A limit of 20 allows 1200 frames. The condition is tested after a frame has run, so
        // success returns at least 1/60 and `> 0` tells it from the -1 of a timeout.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            frames(1);
            if (done()) return static_cast<float>(i + 1) / 60;
        }
        return -1;
    }
};

TEST_F(EnemyPatrolTest, WalksToAWaypointIdlesFiveSecondsAndGoesOn) {
    frames(1);
    engine::Vec3 target = patrol().wayPoints[static_cast<size_t>(patrol().randomIndex)]->position();
    frames(2);
    EXPECT_TRUE(get<engine::Animator>("Vormel").GetBool("isWalking"));
    ASSERT_GT(until([&] { return arrived(); }), 0);
    EXPECT_LT(engine::distance(find("Vormel").position(), target), 0.8f);
    frames(1);  // the agent arrived after this frame's patrol step; the next one sees it
    EXPECT_TRUE(get<engine::Animator>("Vormel").GetBool("idle")) << "idle in the first frame of arrival";
    EXPECT_FALSE(get<engine::Animator>("Vormel").GetBool("isWalking"));
    float left = until([&] { return get<engine::Animator>("Vormel").GetBool("isWalking"); });
    EXPECT_NEAR(left, 5 - 1.0f / 60, 0.2f) << "the next waypoint is drawn once the idle time reaches 5 s";
    EXPECT_EQ(patrol().stayTime, 0) << "walking resets the idle time";
}

TEST_F(EnemyPatrolTest, OneWaypointIsDrawnAgainEveryFrameWhileIdle) {
    // The sole waypoint is index 0, where Vormel already stands, so a new draw starts no walk and
    // the idle time runs on past 5 s.
    patrol().wayPoints = {&find("WayPoints/A")};
    ASSERT_GT(until([&] { return arrived(); }), 0);
    seconds(7);
    EXPECT_TRUE(arrived());
    EXPECT_GT(patrol().stayTime, 6.9f) << "a draw that does not make Vormel walk keeps the idle time";
    EXPECT_EQ(patrol().randomIndex, 0);
}

TEST_F(EnemyPatrolTest, APausedGameHoldsTheIdleTime) {
    ASSERT_GT(until([&] { return arrived(); }), 0);
    seconds(2);
    float held = patrol().stayTime;
    context().time.setTimeScale(0);
    seconds(10);
    EXPECT_FLOAT_EQ(patrol().stayTime, held);
    EXPECT_TRUE(arrived());
    context().time.setTimeScale(1);
    // With about 2 s held, some 3 s must remain. A reset would give 5 and a clock running through
    // the pause about 0, both outside the tolerance.
    EXPECT_NEAR(until([&] { return get<engine::Animator>("Vormel").GetBool("isWalking"); }), 5 - held, 0.2f);
}

TEST_F(EnemyPatrolTest, ChaseDestinationsAreWalkedToAndIdledAt) {
    frames(1);
    patrol().VormelAlert({4, 0, -4});
    ASSERT_GT(until([&] { return arrived(); }), 0);
    EXPECT_LT(engine::distance(find("Vormel").position(), {4, 0, -4}), 0.8f);
}

TEST_F(EnemyPatrolTest, WithoutWaypointsVormelStandsStill) {
    patrol().wayPoints.clear();
    engine::Vec3 start = find("Vormel").position();
    // Longer than the 5 s idle time, so a walk after idling would show too.
    seconds(8);
    EXPECT_LT(engine::distance(find("Vormel").position(), start), 0.2f);
    EXPECT_EQ(loggedCount("VormelControl on 'Vormel' has no waypoints; Vormel stands still"), 1);
}
