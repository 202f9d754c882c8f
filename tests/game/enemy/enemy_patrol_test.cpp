// Vormel's patrol on a real baked mesh (tests/fixtures/room.json).
#include "game/enemy/Injection.h"
#include "game/enemy/VormelControl.h"
#include "game/enemy/VormelDetection.h"
#include "state/Preferences.h"
#include "tests/fixtures/world_fixture.h"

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
        // A frame runs before the first question, so the shortest answer is 1/60 s and a result
        // above 0 tells success from the -1 of a timeout. With the default limit of 20 s it tries
        // 1200 frames; success on the third gives 0.05.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            frames(1);
            if (done()) return static_cast<float>(i + 1) / 60;
        }
        return -1;
    }
};

TEST_F(EnemyPatrolTest, WalksToAWaypointIdlesFiveSecondsAndGoesOn) {
    frames(1);
    // The position is copied now, after the first frame has drawn a waypoint, because a later draw
    // may change randomIndex.
    engine::Vec3 target = patrol().wayPoints[static_cast<size_t>(patrol().randomIndex)]->position();
    frames(2);
    EXPECT_TRUE(get<engine::Animator>("Vormel").GetBool("isWalking"));
    ASSERT_GT(until([&] { return arrived(); }), 0);
    EXPECT_LT(engine::distance(find("Vormel").position(), target), 0.8f);
    frames(1);  // the agent arrived after this frame's patrol step; the next one sees it
    EXPECT_TRUE(get<engine::Animator>("Vormel").GetBool("idle")) << "idle in the first frame of arrival";
    EXPECT_FALSE(get<engine::Animator>("Vormel").GetBool("isWalking"));
    float left = until([&] { return get<engine::Animator>("Vormel").GetBool("isWalking"); });
    // One idle frame has already passed before the wait begins, so about 4.98 s of the 5 s are
    // left.
    EXPECT_NEAR(left, 5 - 1.0f / 60, 0.2f) << "the next waypoint is drawn once the idle time reaches 5 s";
    EXPECT_EQ(patrol().stayTime, 0) << "walking resets the idle time";
}

TEST_F(EnemyPatrolTest, OneWaypointIsDrawnAgainEveryFrameWhileIdle) {
    // With a single waypoint a new draw can't change randomIndex, so the test has to see draws
    // another way: it moves the waypoint and watches whether the destination follows.
    patrol().wayPoints = {&find("WayPoints/A")};
    ASSERT_GT(until([&] { return arrived(); }), 0);
    engine::SceneObject& a = find("WayPoints/A");
    engine::Vec3 first = agent().destination();
    // From just before 5 s of idling the waypoint is nudged a millimetre toward Vormel every
    // frame: until 5 s the destination stays; from then on each frame draws A again and the
    // destination follows it, while Vormel stays idle.
    auto nudge = [&] {
        // Moving toward Vormel keeps the waypoint within reach, so a new draw does not set it
        // walking. Height is dropped so that the whole millimetre is horizontal.
        engine::Vec3 toVormel = find("Vormel").position() - a.position();
        toVormel.y = 0;
        a.setPosition(a.position() + glm::normalize(toVormel) * 0.001f);
        frames(1);
    };
    while (patrol().stayTime < 4.9f) frames(1);
    nudge();
    EXPECT_NEAR(engine::distance(agent().destination(), first), 0, 1e-4) << "no draw before 5 s";
    while (patrol().stayTime < 5) nudge();
    for (int f = 0; f < 30; ++f) {
        nudge();
        // The tolerance is a tenth of one nudge, so even a single frame without a draw would fail
        // here.
        ASSERT_NEAR(agent().destination().x, a.position().x, 1e-4) << "drawn again in frame " << f;
        ASSERT_NEAR(agent().destination().z, a.position().z, 1e-4);
        ASSERT_TRUE(get<engine::Animator>("Vormel").GetBool("idle"));
    }
    // The 30 frames add half a second to the 5 s already reached, so the idle time would be about
    // 5.5 s; a reset by any of the draws would leave it lower.
    EXPECT_GT(patrol().stayTime, 5.4f) << "a draw that does not make Vormel walk keeps the idle time";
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
    // The wait goes on from where it was held: after about 2 s of idling, some 3 s remain. If the
    // pause had counted, Vormel would walk at once.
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
    seconds(8);
    EXPECT_LT(engine::distance(find("Vormel").position(), start), 0.2f);
    // The 8 s cover some 480 frames, so a count of 1 shows the message is logged once and not per
    // frame.
    EXPECT_EQ(loggedCount("VormelControl on 'Vormel' has no waypoints; Vormel stands still"), 1);
}

TEST_F(EnemyPatrolTest, VormelSpotsChasesAndKillsAPlayerInTheOpen) {
    find("Player").setPosition({6, 0, -3});
    // The limit is raised to 30 s because the patrol first has to come past the player, who stands
    // still.
    float died = until([&] { return VormelDetection::playerDead; }, 30);
    ASSERT_GT(died, 0) << "the patrol walks past the player, the fan meets it and the chase ends it";
    EXPECT_FALSE(find("Player").activeSelf());
    EXPECT_TRUE(find("UI/BloodScreen").activeSelf());
    EXPECT_LT(engine::distance(find("Vormel").position(), {6, 0, -3}), 1.9f) << "it came within reach";
    EXPECT_TRUE(get<engine::Animator>("Vormel").IsName("Attack"));
}

TEST_F(EnemyPatrolTest, AKnockedOutVormelStandsWhereItFellAndPatrolsOn) {
    // Variant 0 goes with the Vormel and VormelRagdoll fields, the only pair this dart gets below.
    Preferences::Instance().setItemselected(0);
    seconds(1);
    // A dart thrown into Vormel's capsule.
    engine::SceneObject* dart = world().createObject("Dart");
    auto* body = dart->addComponent<engine::Rigidbody>();
    // Kinematic, so the dart stays where it is put instead of falling; as a trigger it reports the
    // overlap without pushing Vormel.
    body->isKinematic = true;
    dart->addComponent<engine::SphereCollider>()->radius = 0.05f;
    dart->getComponent<engine::SphereCollider>()->isTrigger = true;
    auto* injection = dart->addComponent<Injection>();
    injection->vormelRespawnTime = 3;
    injection->Vormel = &find("Vormel");
    injection->VormelRagdoll = &find("Templates/PlayerBody");
    // The dart is moved into Vormel last, once Injection has its references and its respawn time.
    dart->setPosition(find("Vormel").position() + engine::Vec3(0, 1, 0));
    frames(3);
    ASSERT_FALSE(find("Vormel").activeSelf());
    engine::Vec3 fell = find("Vormel").position();
    float kept = patrol().stayTime;
    // Two of the 3 s until the respawn, so Vormel is still hidden for the checks that follow; the
    // wait after them has about 1 s to cover and allows 2.
    seconds(2);
    EXPECT_EQ(find("Vormel").position(), fell) << "a hidden Vormel does not move";
    EXPECT_FLOAT_EQ(patrol().stayTime, kept);
    ASSERT_GT(until([&] { return find("Vormel").activeSelf(); }, 2), 0);
    EXPECT_LT(engine::distance(find("Vormel").position(), fell), 0.05f) << "back where it fell";
    seconds(1);
    EXPECT_GT(engine::distance(find("Vormel").position(), fell), 0.5f) << "and walks on";
}
