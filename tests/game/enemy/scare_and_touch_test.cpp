// The running scare figures and the spark on a touch of the player.
#include "game/enemy/evilruning.h"
#include "game/enemy/evilruning1.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

// Moves two kinds of running figure to a target and back, and brings a hand into contact with a
// player to count sparks and time the hand's removal. Both tests build their scene from JSON,
// advance it by frames or seconds and then read positions or count root objects.
class ScareTest : public WorldFixture {};

TEST_F(ScareTest, FiguresRunToTheirTargetNeverPastItAndGoBackOnReset) {
    json a =
        object("Figure", vec(0, 0, 0),
               json::array({json{{"type", "evilruning"}, {"target", "@Target"}, {"startposition", "@Start"}, {"speed", 4}}}));
    json b =
        object("Figure1", vec(0, 0, 0),
               json::array({json{{"type", "evilruning1"}, {"target", "@Target"}, {"startposition", "@Start"}, {"speed", 100}}}));
    load(json::array({a, b, object("Target", vec(0, 0, 3)), object("Start", vec(0, 0, -1))}));
    // At 4 m/s the slow figure covers 2 m. The fast one moves 1.67 m a frame and would be past z =
    // 3 in its second frame if the step were not cut at the target.
    seconds(0.5f);
    EXPECT_NEAR(find("Figure").position().z, 2, 0.1f);
    EXPECT_EQ(find("Figure1").position(), engine::Vec3(0, 0, 3)) << "a fast figure stops exactly on its target";
    // In 1.5 s the slow figure could run 6 m, twice the way, so it too must stop at the target.
    seconds(1);
    EXPECT_EQ(find("Figure").position(), engine::Vec3(0, 0, 3));
    get<evilruning>("Figure").StartPositionAssign();
    get<evilruning1>("Figure1").StartPositionAssign1();
    EXPECT_EQ(find("Figure").position(), engine::Vec3(0, 0, -1));
    EXPECT_EQ(find("Figure1").position(), engine::Vec3(0, 0, -1));
    // Hidden before another frame runs, as a visible figure would set off for the target again.
    find("Figure").setActive(false);
    seconds(1);
    EXPECT_EQ(find("Figure").position(), engine::Vec3(0, 0, -1)) << "a hidden figure does not run";
}

TEST_F(ScareTest, TouchingThePlayerMakesASparkAndRemovesTheObject) {
    json player =
        object("Player", vec(0, 0, 0),
               json::array({json{{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.8f}, {"center", vec(0, 0.9f, 0)}}}));
    player["tag"] = "Player";
    // The hand's radius of 0.25 and the player's 0.3 add up to more than the 0.5 m between them,
    // so they touch from the start.
    json hand = object(
        "Hand", vec(0, 1, 0.5f),
        json::array({json{{"type", "SphereCollider"}, {"radius", 0.25f}}, json{{"type", "Rigidbody"}, {"useGravity", false}},
                     json{{"type", "collisionWithEnemyDetection"}, {"Spark", "@Templates/Spark"}}}));
    json templates = object("Templates", vec(0, 0, 0), json::array(), json::array({object("Spark")}));
    templates["active"] = false;
    load(json::array({player, hand, templates}));
    auto sparks = [&] {
        int n = 0;
        for (auto* r : world().roots()) n += r->name() == "Spark(Clone)";
        return n;
    };
    frames(2);
    EXPECT_EQ(sparks(), 1);
    // Pushed away by the contact, it comes back for a second touch.
    find("Hand").setPosition({0, 1, 3});
    // The contact left the hand with a push; without this it would drift during the frames apart.
    get<engine::Rigidbody>("Hand").setVelocity(engine::Vec3(0));
    // These frames end the first contact, so that the return counts as a new touch.
    frames(3);
    find("Hand").setPosition({0, 1, 0.5f});
    frames(2);
    EXPECT_EQ(sparks(), 2);
    // Seven frames have passed, so this reaches about 2.97 s and the next step about 3.12 s: the
    // removal must fall between them, timed from the first touch.
    seconds(2.85f);
    EXPECT_NE(world().find("Hand"), nullptr);
    seconds(0.15f);
    EXPECT_EQ(world().find("Hand"), nullptr) << "gone 3 s after the first touch";
    EXPECT_EQ(sparks(), 2);
    // About 5.3 s in all, enough for the second spark, which came some 0.1 s after the start.
    seconds(2.2f);
    EXPECT_EQ(sparks(), 0) << "each spark lasts 5 s";
}
