// The injection dart: the knock-out by character item, the countdown and the respawn.
#include "game/enemy/Injection.h"
#include "engine/format.h"
#include "state/Preferences.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

// Knocks enemies out with a dart and follows the countdown until the enemy stands again and the
// dart is gone. Tests first store the chosen item in Preferences, then call loadKnockOut for the
// scene and hit() to push the dart into an enemy. From there they advance frames and read the
// label text, the time left in vormelRespawnTime and the body copies, which are root objects with
// names ending in "(Clone)".
class InjectionTest : public WorldFixture {
protected:
    void loadKnockOut(float respawn = 10) {
        auto enemy = [](const std::string& name, float x) {
            json o = object(
                name, vec(x, 0, 0),
                json::array({json{{"type", "CapsuleCollider"}, {"radius", 0.4f}, {"height", 2}, {"center", vec(0, 1, 0)}}}));
            // All three enemies share this tag and differ only by name and place, so the dart can
            // react to an enemy other than the chosen item's.
            o["tag"] = "Vormel";
            return o;
        };
        json templates =
            object("Templates", vec(0, 0, 0), json::array(), json::array({object("Body1"), object("Body2"), object("Body3")}));
        // The templates stay hidden and are not root objects, so bodies() and body() find copies
        // only.
        templates["active"] = false;
        json ui = object(
            "UI", vec(0, 0, 0), json::array(),
            json::array({object("CountDown", vec(0, 0, 0), json::array({json{{"type", "Label"}}})), object("CountDown2")}));
        ui["children"][0]["active"] = false;
        ui["children"][1]["active"] = false;
        // It starts 5 m away from the row of enemies and touches nothing while loading. As a
        // kinematic trigger it stays where setPosition puts it and pushes nobody.
        json dart = object("Dart", vec(0, 1, -5),
                           json::array({json{{"type", "SphereCollider"}, {"radius", 0.05f}, {"isTrigger", true}},
                                        json{{"type", "Rigidbody"}, {"isKinematic", true}},
                                        json{{"type", "Injection"},
                                             {"vormelRespawnTime", respawn},
                                             {"VormelRagdoll", "@Templates/Body1"},
                                             {"VormelRagdoll2", "@Templates/Body2"},
                                             {"VormelRagdoll3", "@Templates/Body3"},
                                             {"CountDownUI", "@UI/CountDown"},
                                             {"CountDownUI2", "@UI/CountDown2"},
                                             {"counter", "@UI/CountDown"},
                                             {"Vormel", "@Vormel1"},
                                             {"Vormel2", "@Vormel2"},
                                             {"Vormel3", "@Vormel3"}}}));
        load(json::array({enemy("Vormel1", 0), enemy("Vormel2", 10), enemy("Vormel3", 20), templates, ui, dart}));
        // One frame lets the components start before a test moves the dart.
        frames(1);
    }
    // Moves the dart into the enemy at x and runs frames until a physics step has met it.
    void hit(float x) {
        find("Dart").setPosition({x, 1, 0});
        // Stopping as soon as the knock-out has begun keeps the lost countdown time to a frame or
        // so. The cap of three ends the loop for a dart that does not react.
        for (int i = 0; i < 3 && !get<Injection>("Dart").startReSpwan; ++i) frames(1);
    }
    std::string counter() { return get<engine::Label>("UI/CountDown").text; }
    std::vector<std::string> bodies() {
        std::vector<std::string> names;
        for (auto* r : world().roots())
            if (r->name().ends_with("(Clone)")) names.push_back(r->name());
        return names;
    }
    // Searches the roots anew on each call and gives null when there is no such copy, so a test
    // can also use it to prove that a body has gone.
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
    // Moved out of the way, so the enemy does not stand up inside the dart when it comes back at x
    // = 0.
    find("Dart").setPosition({0, 1, -5});
    // The hit came in this frame's physics step; its frame step already counted down.
    EXPECT_EQ(counter(), "10.0");
    float left = get<Injection>("Dart").vormelRespawnTime;
    // One frame has been taken off already: 9.983 s are left, which one decimal still shows as
    // 10.0.
    EXPECT_NEAR(left, 10 - 1.0f / 60, 1e-5);
    // With the frame already counted these make 594, or 9.9 s, which leaves the 0.1 expected
    // below.
    for (int i = 0; i < 593; ++i) {
        frames(1);
        float now = get<Injection>("Dart").vormelRespawnTime;
        // Compared with the previous frame's value and not with a formula from the start, so
        // rounding errors do not add up over the run.
        ASSERT_NEAR(now, left - 1.0f / 60, 1e-4) << "frame " << i;
        ASSERT_EQ(counter(), engine::formatF1(now));
        left = now;
    }
    EXPECT_EQ(counter(), "0.1");
    EXPECT_FALSE(find("Vormel1").activeSelf());
    int frame = 0;
    // About six frames remain; the cap of 20 turns an enemy that stays down into a failed check,
    // not an endless loop.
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
    struct Case {
        int item;
        float at;
        const char* body;
        const char* enemy;
    };
    // The second value is the x at which that row's enemy stands, so item 1 sends the dart to x =
    // 10.
    for (const Case& c : {Case{0, 0, "Body1", "Vormel1"}, Case{1, 10, "Body2", "Vormel2"}, Case{2, 20, "Body3", "Vormel3"}}) {
        Preferences::Instance().setItemselected(c.item);
        loadKnockOut(2);
        hit(c.at);
        EXPECT_FALSE(find(c.enemy).activeSelf()) << "item " << c.item;
        // Comparing the whole list also proves that no other variant's body was made.
        EXPECT_EQ(bodies(), std::vector<std::string>{std::string(c.body) + "(Clone)"}) << "item " << c.item;
        EXPECT_NEAR(body(c.body)->position().x, c.at, 1e-5);
        // The countdown of 2 s plus a margin of 12 frames.
        seconds(2.2f);
        EXPECT_TRUE(find(c.enemy).activeSelf()) << "item " << c.item;
        EXPECT_TRUE(bodies().empty());
    }
}

TEST_F(InjectionTest, ASecondEnemyMetDuringAKnockOutStaysDownAndTheCountdownGoesOn) {
    // The dart meets the variant's enemy, then another object tagged "Vormel" 1 s later.
    struct Case {
        int item;
        float first, second;
        const char* enemy;
        const char* other;
        const char* body;
    };
    // In both rows the second enemy belongs to another item than the chosen one.
    for (const Case& c : {Case{0, 0, 20, "Vormel1", "Vormel3", "Body1"}, Case{2, 20, 10, "Vormel3", "Vormel2", "Body3"}}) {
        Preferences::Instance().setItemselected(c.item);
        loadKnockOut(3);
        hit(c.first);
        seconds(1);
        float left = get<Injection>("Dart").vormelRespawnTime;
        find("Dart").setPosition({c.second, 1, 0});
        // Waits for the second enemy itself, because startReSpwan is already set by the first hit
        // and hit() would return at once.
        for (int i = 0; i < 3 && find(c.other).activeSelf(); ++i) frames(1);
        EXPECT_FALSE(find(c.other).activeSelf()) << "item " << c.item;
        EXPECT_EQ(bodies().size(), 2u) << "a body copy for each";
        // The first body must stay where it fell when the second copy is made.
        EXPECT_NEAR(body(c.body)->position().x, c.first, 1e-5);
        // A restart would put the value back near 3, while about 2 s were left before the second
        // meeting.
        EXPECT_LT(get<Injection>("Dart").vormelRespawnTime, left) << "the countdown is not restarted";
        find("Dart").setPosition({0, 1, -5});
        int frame = 0;
        while (world().find("Dart") && frame < 200) {
            frames(1);
            ++frame;
        }
        // Of the 180 frames in 3 s, 60 went by in seconds(1) and a few in the two meetings.
        // Slightly under 120 are left, and the tolerance takes up those few.
        EXPECT_NEAR(frame, 2 * 60, 2) << "the respawn comes 3 s after the first hit";
        EXPECT_TRUE(find(c.enemy).activeSelf());
        EXPECT_FALSE(find(c.other).activeSelf()) << "only the variant's enemy stands again";
        // The second body's removal is not tied to the dart's last frame, so one more frame is run
        // before looking.
        frames(1);
        EXPECT_TRUE(bodies().empty()) << "the second body goes when the time left has run out";
    }
}

TEST_F(InjectionTest, AnItemOutsideTheVariantsMakesTheDartHarmless) {
    Preferences::Instance().setItemselected(5);
    loadKnockOut(2);
    // Runs all three frames, since the flag that ends the loop early stays false.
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
    // Twice the whole countdown, so a timer running on unscaled time would have finished here.
    seconds(10);
    EXPECT_EQ(counter(), shown);
    EXPECT_FALSE(find("Vormel1").activeSelf());
    context().time.setTimeScale(1);
    // About 4 s were left at the pause; the extra 0.2 s covers the last frames.
    seconds(4.2f);
    EXPECT_TRUE(find("Vormel1").activeSelf());
}
