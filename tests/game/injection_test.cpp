// The injection dart: the knock-out by character item, the countdown and the respawn.
#include "game/enemy/Injection.h"
#include "engine/format.h"
#include "state/Preferences.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

// Builds three enemies, their body templates and the countdown labels in code, then drives the
// dart into one enemy and follows the knock-out to the respawn. Tests choose the item in
// Preferences, call `loadKnockOut`, then `hit`, and read the remaining time from the component and
// its text from the label. The enemies stand at x = 0, 10 and 20, so the x given to `hit` decides
// which one is struck.
class InjectionTest : public WorldFixture {
protected:
    void loadKnockOut(float respawn = 10) {
        auto enemy = [](const std::string& name, float x) {
            json o = object(name, vec(x, 0, 0), json::array({json{{"type", "CapsuleCollider"}, {"radius", 0.4f}, {"height", 2}, {"center", vec(0, 1, 0)}}}));
            o["tag"] = "Vormel";
            return o;
        };
        json templates = object("Templates", vec(0, 0, 0), json::array(), json::array({object("Body1"), object("Body2"), object("Body3")}));
        // The inactive parent keeps the templates out of the scene; a knock-out shows as a clone
        // among the roots, which is where `body` searches.
        templates["active"] = false;
        json ui = object("UI", vec(0, 0, 0), json::array(),
                         json::array({object("CountDown", vec(0, 0, 0), json::array({json{{"type", "Label"}}})), object("CountDown2")}));
        // Both countdown objects start hidden, so finding them active later proves that the hit
        // showed them.
        ui["children"][0]["active"] = false;
        ui["children"][1]["active"] = false;
        // Five metres in front of the row of enemies, so the frame run after loading causes no
        // hit.
        json dart = object("Dart", vec(0, 1, -5),
                           json::array({json{{"type", "SphereCollider"}, {"radius", 0.05f}, {"isTrigger", true}},
                                        json{{"type", "Rigidbody"}, {"isKinematic", true}},
                                        json{{"type", "Injection"}, {"vormelRespawnTime", respawn},
                                             {"VormelRagdoll", "@Templates/Body1"}, {"VormelRagdoll2", "@Templates/Body2"},
                                             {"VormelRagdoll3", "@Templates/Body3"}, {"CountDownUI", "@UI/CountDown"},
                                             {"CountDownUI2", "@UI/CountDown2"}, {"counter", "@UI/CountDown"},
                                             {"Vormel", "@Vormel1"}, {"Vormel2", "@Vormel2"}, {"Vormel3", "@Vormel3"}}}));
        load(json::array({enemy("Vormel1", 0), enemy("Vormel2", 10), enemy("Vormel3", 20), templates, ui, dart}));
        frames(1);
    }
    // Moves the dart into the enemy at x and runs frames until a physics step has met it.
    void hit(float x) {
        find("Dart").setPosition({x, 1, 0});
        // Three frames at most: a dart that stays harmless never sets the flag, and the loop must
        // still end.
        for (int i = 0; i < 3 && !get<Injection>("Dart").startReSpwan; ++i) frames(1);
    }
    std::string counter() { return get<engine::Label>("UI/CountDown").text; }
    engine::SceneObject* body(const std::string& name) {
        for (auto* r : world().roots())
            if (r->name() == name + "(Clone)") return r;
        return nullptr;
    }
};

TEST_F(InjectionTest, TheCountdownShowsOneDecimalFrameByFrameAndVormelStandsAgain) {
    Preferences::Instance().setItemselected(0);
    loadKnockOut(10);
    hit(0);
    EXPECT_TRUE(logged("Injection Hit"));
    EXPECT_FALSE(find("Vormel1").activeSelf());
    ASSERT_NE(body("Body1"), nullptr);
    EXPECT_TRUE(find("UI/CountDown").activeSelf());
    EXPECT_TRUE(find("UI/CountDown2").activeSelf());
    // Out of the capsule again, so the countdown has to go on without contact.
    find("Dart").setPosition({0, 1, -5});
    // The hit came in this frame's physics step; its frame step already counted down.
    EXPECT_EQ(counter(), "10.0");
    float left = get<Injection>("Dart").vormelRespawnTime;
    EXPECT_NEAR(left, 10 - 1.0f / 60, 1e-5);
    // With the frame already counted, 593 more make 594 frames or 9.9 s, which leaves 0.1 s of the
    // 10.
    for (int i = 0; i < 593; ++i) {
        frames(1);
        float now = get<Injection>("Dart").vormelRespawnTime;
        ASSERT_NEAR(now, left - 1.0f / 60, 1e-4) << "frame " << i;
        ASSERT_EQ(counter(), engine::formatF1(now));
        left = now;
    }
    EXPECT_EQ(counter(), "0.1");
    EXPECT_FALSE(find("Vormel1").activeSelf());
    int frame = 0;
    // About six frames remain; the cap of 20 ends the loop if Vormel does not come back.
    while (!find("Vormel1").activeSelf() && frame < 20) {
        frames(1);
        ++frame;
    }
    EXPECT_TRUE(find("Vormel1").activeSelf());
    EXPECT_EQ(counter(), "0.0");
    EXPECT_EQ(body("Body1"), nullptr) << "the body goes when Vormel comes back";
    EXPECT_FALSE(find("UI/CountDown").activeSelf());
    EXPECT_EQ(world().find("Dart"), nullptr);
    EXPECT_EQ(find("Vormel1").position(), engine::Vec3(0)) << "where it fell";
}

TEST_F(InjectionTest, TheChosenItemPicksTheVariant) {
    Preferences::Instance().setItemselected(1);
    loadKnockOut(2);
    // Item 1 goes with Vormel2 and Body2, so the dart is sent to x = 10.
    hit(10);
    EXPECT_FALSE(find("Vormel2").activeSelf());
    EXPECT_NE(body("Body2"), nullptr);
    EXPECT_EQ(body("Body1"), nullptr);
    seconds(2.2f);
    EXPECT_TRUE(find("Vormel2").activeSelf());
}

TEST_F(InjectionTest, AnItemOutsideTheVariantsMakesTheDartHarmless) {
    Preferences::Instance().setItemselected(5);
    loadKnockOut(2);
    // No hit registers, so this runs all three of its frames before the checks.
    hit(0);
    EXPECT_TRUE(find("Vormel1").activeSelf());
    EXPECT_FALSE(logged("Injection Hit"));
    EXPECT_FALSE(get<Injection>("Dart").startReSpwan);
}

TEST_F(InjectionTest, APauseFreezesTheCountdown) {
    Preferences::Instance().setItemselected(0);
    loadKnockOut(5);
    hit(0);
    seconds(1);
    std::string shown = counter();
    context().time.setTimeScale(0);
    // Ten paused seconds exceed the 4 s left, so a countdown that ignored the time scale would
    // have ended here.
    seconds(10);
    EXPECT_EQ(counter(), shown);
    EXPECT_FALSE(find("Vormel1").activeSelf());
    context().time.setTimeScale(1);
    // 1 s before the pause and 4.2 s after it make 5.2 s, just past the respawn time of 5 s.
    seconds(4.2f);
    EXPECT_TRUE(find("Vormel1").activeSelf());
}
