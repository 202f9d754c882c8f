// The hiding place's state table on a real Bullet world: stay and exit reports of its
// trigger, the hide and leave buttons, stepping out before the next physics step, and
// another collider leaving the trigger.
#include <functional>
#include <string>

#include "game/player/HideMe.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

namespace {
// The trigger reaches 1.5 m from the origin on x and z, so the origin is well within it and 10 m
// well outside.
const engine::Vec3 kInside(0, 0, 0), kOutside(10, 0, 0);
// With one physics step in each frame, a table row can count trigger reports simply by counting
// frames.
constexpr float kStep = 0.02f;  // one physics step per frame
}  // namespace

// Builds a small scene around one hiding place and reads its state back from outside. The tests
// move objects or call the buttons' methods, let a number of physics steps pass, and compare the
// name that state() returns.
class HidingTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // A box of 3 x 2 x 3 m centred 1 m up, so it stands on the ground plane. The "@" values
        // refer to the other objects of this scene by name.
        json trigger = object("Hideout", vec(0, 1, 0),
                              json::array({json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(3, 2, 3)}},
                                           json{{"type", "HideMe"},
                                                {"Player", "@Player"},
                                                {"hideCam", "@HideCam"},
                                                {"hideBtn", "@HideBtn"},
                                                {"showBtn", "@ShowBtn"},
                                                {"joyStick", "@JoyStick"}}}));
        json player =
            object("Player", vec(kOutside.x, kOutside.y, kOutside.z), json::array({json{{"type", "CharacterController"}}}));
        // The tag is what the hiding place goes by, so it is set apart from the name; the stool
        // below carries a different one.
        player["tag"] = "Player";
        // A kinematic body stays where the test puts it, so the stool enters and leaves the
        // trigger exactly in the chosen step.
        json stool = object("Stool", vec(20, 0, 0),
                            json::array({json{{"type", "BoxCollider"}, {"size", vec(0.5f, 0.5f, 0.5f)}},
                                         json{{"type", "Rigidbody"}, {"isKinematic", true}}}));
        stool["tag"] = "Stool";
        // The camera and both buttons start inactive, which together with the visible player and
        // joystick is the state "Away".
        auto off = [](const char* name) {
            json o = object(name);
            o["active"] = false;
            return o;
        };
        load(json::array({trigger, player, stool, off("HideCam"), off("HideBtn"), off("ShowBtn"), object("JoyStick")}));
    }

    // The state of the table that the objects and the flag show, or a description of a mix.
    std::string state() {
        HideMe& h = get<HideMe>("Hideout");
        auto on = [&](const char* n) { return find(n).activeSelf(); };
        struct Row {
            const char* name;
            bool hideMe, player, cam, hide, show, stick;
        };
        // Columns follow the fields of Row. Away and Armed look the same on screen and differ only
        // in the hideMe flag, as do Offered and Pressed, so the flag has to be part of the
        // comparison.
        const Row rows[] = {
            {"Away", false, true, false, false, false, true},  {"Offered", false, true, false, true, false, true},
            {"Pressed", true, true, false, true, false, true}, {"Armed", true, true, false, false, false, true},
            {"Hidden", true, false, true, false, true, false},
        };
        for (const Row& r : rows)
            if (r.hideMe == h.hideMe && r.player == on("Player") && r.cam == on("HideCam") && r.hide == on("HideBtn") &&
                r.show == on("ShowBtn") && r.stick == on("JoyStick"))
                return r.name;
        // Matches no row, so a half-finished transition fails the test even if most of the objects
        // are right.
        return "a mix";
    }
    void steps(int n) { frames(n, kStep); }
    void put(const char* name, engine::Vec3 at) { find(name).setPosition(at); }
};

TEST_F(HidingTest, TheStateTableTransitions) {
    struct Row {
        const char* event;
        std::function<void()> act;
        const char* state;
    };
    // Calls the handler directly and so also works while the button is hidden, which the first
    // press in the table relies on.
    auto press = [this] { get<HideMe>("Hideout").buttonDown(); };
    // The rows form one continuous story: each starts in the state the row before it left. The
    // step counts matter too. Stepping in takes one step for the enter report and a second for the
    // first stay report, and only the stay offers the button.
    const Row rows[] = {
        {"rest", [this] { steps(3); }, "Away"},
        {"a hide press away from it arms it", press, "Armed"},
        {"the leave button clears the flag", [this] { get<HideMe>("Hideout").btn_Show(); }, "Away"},
        {"the player steps in: enter, then stay", [this] { put("Player", kInside), steps(1); }, "Away"},
        {"the first stay report offers the button", [this] { steps(1); }, "Offered"},
        {"the player steps out", [this] { put("Player", kOutside), steps(1); }, "Away"},
        {"back in", [this] { put("Player", kInside), steps(3); }, "Offered"},
        {"hide pressed: nothing hides before the next stay", press, "Pressed"},
        {"the next stay report hides the player", [this] { steps(1); }, "Hidden"},
        {"hidden, the reports stop", [this] { steps(5); }, "Hidden"},
        {"leave", [this] { get<HideMe>("Hideout").btn_Show(); }, "Away"},
        {"back in the world inside the trigger: offered again", [this] { steps(3); }, "Offered"},
        {"hide pressed and out before the next physics step",
         [this] { get<HideMe>("Hideout").buttonDown(), put("Player", kOutside), steps(3); }, "Armed"},
        {"armed: standing in again hides at once, without a press", [this] { put("Player", kInside), steps(2); }, "Hidden"},
        {"leave again", [this] { get<HideMe>("Hideout").btn_Show(), steps(3); }, "Offered"},
        {"a stool is pushed in", [this] { put("Stool", engine::Vec3(1, 0.5f, 0)), steps(3); }, "Offered"},
        {"the stool leaves: the button goes in that step", [this] { put("Stool", engine::Vec3(20, 0, 0)), steps(1); }, "Away"},
        {"the next stay of the player shows it again", [this] { steps(1); }, "Offered"},
    };
    for (const Row& r : rows) {
        r.act();
        // Stops at the first wrong state, since the later rows would start from the wrong place
        // and report misleading failures.
        ASSERT_EQ(state(), r.state) << r.event;
    }
    // Three rows press hide and three press leave, and each call writes one line, so a handler run
    // twice would show in these counts.
    EXPECT_EQ(loggedCount("Down"), 3);
    EXPECT_EQ(loggedCount("Show"), 3);
}

TEST_F(HidingTest, OnlyThePlayersTagCountsAndTheOperationsAreBoundByName) {
    HideMe& h = get<HideMe>("Hideout");
    // Reports a tag by hand, with no physics step in between, so the tag test is separate from the
    // trigger's timing.
    h.Enter("Stool");
    EXPECT_EQ(state(), "Away");
    h.Enter("Player");
    EXPECT_EQ(state(), "Offered");
    // The order matters: buttonDown sets the flag and btn_Show clears it again, and the state
    // "Offered" expected below needs the flag clear. An empty string from callMethod means that
    // the call went through.
    for (const char* name : {"buttonDown", "btn_Show"})
        EXPECT_EQ(engine::callMethod(h, name, {}, world().liveResolver()), "") << name;
    EXPECT_EQ(engine::callMethod(h, "Enter", {engine::Value("Player")}, world().liveResolver()), "");
    EXPECT_EQ(state(), "Offered");
    EXPECT_TRUE(logged("Down"));
    EXPECT_TRUE(logged("Show"));
}
