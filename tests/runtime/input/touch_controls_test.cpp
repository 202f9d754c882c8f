// The touch-controls overlay through the real frame: pointers from the engine's input,
// zone 5 and key E, the held-key query's sources, the stick and movement keys, and the
// zones that go with the stick.
#include <functional>

#include "runtime/ui/ui_backend.h"
#include "tests/runtime/input/overlay_scene.h"

using engine::ControlKey;
using engine::Vec2;
using runtime::InputAccess;
using scene::json;

namespace {
// This is the exact centre of the default action zone, (1000, 330) to (1160, 490). The scaling
// test compares it with the zone's centre, so another point inside the zone would not do.
constexpr float kActionX = 1080, kActionY = 410;  // inside zone 5 "Action"
constexpr float kLookX = 800, kLookY = 600;       // inside the look zone only
}  // namespace

// Pointers here go straight into the engine's input, without SDL, so positions are screen units
// with y counted from the bottom.
class TouchControlsTest : public OverlayFixture {};

TEST_F(TouchControlsTest, DefaultLayoutHasSixZonesWithTheActionZoneProducingE) {
    load(json::array({scene::overlayCanvas()}));
    ASSERT_GE(controls().zoneCount(), 6);
    EXPECT_EQ(controls().zone(engine::TouchControls::kActionZone).key, ControlKey::E);
    EXPECT_TRUE(controls().zone(0).look);
    for (int i = 0; i < controls().zoneCount(); ++i) {
        const engine::TouchZone& z = controls().zone(i);
        EXPECT_TRUE(z.min.x >= 0 && z.min.y >= 0 && z.max.x <= 1280 && z.max.y <= 720) << z.name;
    }
    // On a larger window the layout scales with the overlay's rectangle.
    host().ui().setScreenSize({1920, 1080});
    // 1920 / 1280 and 1080 / 720 are both 1.5, so the centre (1080, 410) moves to (1620, 615).
    engine::ScreenRect action = controls().zoneScreenRect(5);
    EXPECT_EQ(action.centre(), Vec2(kActionX * 1.5f, kActionY * 1.5f));
    press(0, action.centre().x, action.centre().y);
    frames(1);
    EXPECT_TRUE(controls().keyHeld(ControlKey::E));
    // The look zone lies under the action zone as well, yet a press belongs to one zone only.
    EXPECT_FALSE(controls().zonePressed(0));
}

TEST_F(TouchControlsTest, KeyEIsHeldFromEachSourceOnlyWhileItLasts) {
    // `held` is whether E must read as held while the source is on. `viaZone` marks the rows that
    // press the screen, for which the zones' own pressed state is checked too.
    struct Case {
        const char* source;
        bool drawn, produces;  // zone 5's switches
        std::function<void(bool)> hold;
        bool held;
        bool viaZone = false;
    };
    auto zone = [this](bool down) {
        if (down)
            press(0, kActionX, kActionY);
        else
            release(0, kActionX, kActionY);
    };
    auto key = [this](bool down) { host().input().postKey(engine::Key::E, down); };
    // The functions call controls() when they run, not when the table is built. That matters
    // because every pass of the loop loads a new scene, and with it a new overlay.
    const Case cases[] = {
        {"zone 5 drawn and producing", true, true, zone, true, true},
        {"zone 5 drawn, not producing", true, false, zone, false, true},
        {"zone 5 producing, not drawn", false, true, zone, true, true},
        {"zone 5 off: the press reaches the look zone", false, false, zone, false, true},
        {"hardware key E, zone off", false, false, key, true},
        {"gamepad A, zone off", false, false,
         [this](bool down) { InputAccess::postGamepadButton(controls(), engine::GamepadButton::A, down); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A new scene for each case brings back the default switches, so one case's setZoneDrawn
        // and setZoneProducesKey do not carry into the next.
        load(json::array({scene::overlayCanvas()}));
        controls().setZoneDrawn(5, c.drawn);
        controls().setZoneProducesKey(5, c.produces);
        frames(1);
        EXPECT_FALSE(controls().keyHeld(ControlKey::E));
        c.hold(true);
        EXPECT_FALSE(controls().keyHeld(ControlKey::E)) << "posted input belongs to the next frame";
        frames(1);
        EXPECT_EQ(controls().keyHeld(ControlKey::E), c.held);
        frames(3);
        EXPECT_EQ(controls().keyHeld(ControlKey::E), c.held) << "a held state, not a press edge";
        if (c.viaZone) {
            // Either switch is enough for zone 5 to take the press: drawn but not producing, it is
            // pressed and E stays up. Only with both off does the press fall through to look zone
            // 0.
            EXPECT_EQ(controls().zonePressed(5), c.drawn || c.produces);
            EXPECT_EQ(controls().zonePressed(0), !c.drawn && !c.produces);
        }
        c.hold(false);
        frames(1);
        EXPECT_FALSE(controls().keyHeld(ControlKey::E));
        EXPECT_FALSE(controls().keyHeld(ControlKey::Space));
    }
}

// A quick tap, pressed and released between two frames, is held for the one frame after
// it: the keyboard's E, a gamepad button, a key posted to the overlay, a finger on the
// action zone (a phone's browser often delivers a tap's touch start and end between two
// frames). Pressed again before the frame, it stays held.
TEST_F(TouchControlsTest, ATapBetweenTwoFramesIsHeldForOneFrame) {
    struct Case {
        const char* source;
        ControlKey key;
        std::function<void(bool)> post;
    };
    const Case cases[] = {
        {"hardware key E", ControlKey::E, [this](bool down) { host().input().postKey(engine::Key::E, down); }},
        {"gamepad A", ControlKey::E,
         [this](bool down) { InputAccess::postGamepadButton(controls(), engine::GamepadButton::A, down); }},
        {"posted Shift", ControlKey::Shift, [this](bool down) { InputAccess::postKey(controls(), ControlKey::Shift, down); }},
        {"a finger on the action zone", ControlKey::E,
         [this](bool down) { down ? press(3, kActionX, kActionY) : release(3, kActionX, kActionY); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        load(json::array({scene::overlayCanvas()}));
        frames(1);
        // Down and up are both posted before a frame runs. If only the final state were kept, the
        // frame would see nothing and the tap would be lost.
        c.post(true);
        c.post(false);
        frames(1);
        EXPECT_TRUE(controls().keyHeld(c.key)) << "the tap's frame";
        frames(1);
        EXPECT_FALSE(controls().keyHeld(c.key)) << "released in the next";
        // Down, up, down before one frame must end as held. Two frames follow because a plain tap
        // would also pass after the first.
        c.post(true);
        c.post(false);
        c.post(true);
        frames(2);
        EXPECT_TRUE(controls().keyHeld(c.key)) << "down again before the frame: held";
        c.post(false);
        frames(1);
        EXPECT_FALSE(controls().keyHeld(c.key));
    }
}

TEST_F(TouchControlsTest, SwitchingZone5OffWhilePressedStopsTheKeyAndOnBringsItBack) {
    load(json::array({scene::overlayCanvas()}));
    press(0, kActionX, kActionY);
    frames(1);
    ASSERT_TRUE(controls().keyHeld(ControlKey::E));
    // No frame runs between the switch and the query, so keyHeld has to read the zone's switch
    // when asked. The press itself is kept meanwhile, which is why switching back on restores E
    // without a new touch.
    controls().setZoneProducesKey(5, false);
    EXPECT_FALSE(controls().keyHeld(ControlKey::E));
    controls().setZoneProducesKey(5, true);
    EXPECT_TRUE(controls().keyHeld(ControlKey::E));
    find("Canvas/TouchControls").setActive(false);
    frames(1);
    EXPECT_FALSE(controls().keyHeld(ControlKey::E)) << "a hidden overlay holds no press";
    // No release was ever posted for the finger, yet hiding the overlay has dropped its press for
    // good. The text on the check below tells what a failure would mean.
    find("Canvas/TouchControls").setActive(true);
    frames(1);
    EXPECT_FALSE(controls().keyHeld(ControlKey::E)) << "showing it again brings the old press back";
}

TEST_F(TouchControlsTest, APressOnAButtonAboveTheOverlayBelongsToTheButton) {
    // A 100 x 100 button centred on the action zone, so the test point lies inside both.
    // overlayCanvas adds it after the overlay, which places it above.
    json button = scene::object("HideBtn", scene::vec(0, 0, 0),
                                json::array({scene::rect({0, 0}, {0, 0}, {0.5, 0.5}, {100, 100}, {kActionX, kActionY}),
                                             json{{"type", "Image"}}, json{{"type", "Button"}}}));
    load(json::array({scene::overlayCanvas(json::array({button}))}));
    press(0, kActionX, kActionY);
    frames(2);
    EXPECT_FALSE(controls().zonePressed(5));
    EXPECT_FALSE(controls().keyHeld(ControlKey::E));
    // The first press ends before the button is hidden, and the next one uses another id, so the
    // zone is tested with a press that began on it.
    release(0, kActionX, kActionY);
    find("Canvas/HideBtn").setActive(false);
    frames(1);
    press(1, kActionX, kActionY);
    frames(1);
    EXPECT_TRUE(controls().keyHeld(ControlKey::E)) << "with the button hidden the zone takes the press";
}

TEST_F(TouchControlsTest, StickKeysAndGamepadMove) {
    load(json::array({scene::overlayCanvas()}));
    // The steps run in order on one scene, and each starts from what the previous one left held.
    // That is why the later rows release their predecessors' keys.
    struct Step {
        const char* what;
        std::function<void()> act;
        Vec2 move;
    };
    // W and D together would give (1, 1), of length 1.414. Each part is expected at 1 / 1.414 =
    // 0.7071, so walking diagonally is no faster than straight ahead.
    const float h = 0.70710678f;
    const Step steps[] = {
        {"press on the stick's centre", [this] { press(3, 180, 180); }, {0, 0}},
        {"drag a radius up", [this] { drag(3, 180, 300); }, {0, 1}},
        {"drag past the rim to the right", [this] { drag(3, 480, 180); }, {1, 0}},
        {"release", [this] { release(3, 480, 180); }, {0, 0}},
        {"W and D",
         [this] { InputAccess::postKey(controls(), ControlKey::W, true), InputAccess::postKey(controls(), ControlKey::D, true); },
         {h, h}},
        {"W and D up, S down",
         [this] {
             InputAccess::postKey(controls(), ControlKey::W, false), InputAccess::postKey(controls(), ControlKey::D, false),
                 InputAccess::postKey(controls(), ControlKey::S, true);
         },
         {0, -1}},
        {"S up, gamepad half left",
         [this] {
             // Half a push must arrive as -0.5: the gamepad's stick is analogue and is not rounded
             // up to a full step as a key would be.
             InputAccess::postKey(controls(), ControlKey::S, false),
                 InputAccess::postGamepadSticks(controls(), {-0.5f, 0}, {0, 0});
         },
         {-0.5f, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        frames(1);
        EXPECT_NEAR(controls().move().x, s.move.x, 1e-4f);
        EXPECT_NEAR(controls().move().y, s.move.y, 1e-4f);
    }
    find("Canvas/TouchControls/JoyStick").setActive(false);
    // The last step left the gamepad's stick at -0.5. Without this reset move() would not be zero,
    // whatever the hidden stick did.
    InputAccess::postGamepadSticks(controls(), {0, 0}, {0, 0});
    // The same press and drag gave (0, 1) in the first two steps, so only the hidden element can
    // make the difference.
    press(4, 180, 180);
    drag(4, 180, 300);
    frames(1);
    EXPECT_EQ(controls().move(), Vec2(0, 0)) << "a hidden stick takes no press";
}

// Run goes with the stick: while the stick's element is hidden (the player cannot walk)
// the zone lies nowhere, a press where it stood runs nothing, and its held press ends;
// the zones that do not go with the stick stay.
TEST_F(TouchControlsTest, AZoneThatGoesWithTheStickIsOffWhileTheStickIs) {
    // The zone's index in the default layout; the checks on withStick and on Shift below would
    // notice if the order changed.
    constexpr int kRun = 3;
    const Vec2 run{120, 420};  // the centre of Run, above the stick
    load(json::array({scene::overlayCanvas()}));
    ASSERT_TRUE(controls().zone(kRun).withStick);
    engine::ScreenRect placed = controls().zoneScreenRect(kRun);
    EXPECT_TRUE(placed.contains(run));
    press(0, run.x, run.y);
    frames(1);
    ASSERT_TRUE(controls().keyHeld(ControlKey::Shift));

    find("Canvas/TouchControls/JoyStick").setActive(false);
    frames(1);
    EXPECT_FALSE(controls().keyHeld(ControlKey::Shift)) << "the held press ends with the stick";
    // While the stick is hidden the zone's rectangle is empty, so there is nothing to draw and
    // nothing for a press to hit.
    EXPECT_EQ(controls().zoneScreenRect(kRun).size(), Vec2(0, 0)) << "not drawn";
    EXPECT_GT(controls().zoneScreenRect(engine::TouchControls::kActionZone).size().x, 0) << "Action stays";
    // The old finger is lifted first and a new id pressed, so this checks that no new press is
    // taken, separately from the held press that ended above.
    release(0, run.x, run.y);
    press(1, run.x, run.y);
    frames(1);
    EXPECT_FALSE(controls().keyHeld(ControlKey::Shift)) << "a new press finds no zone";
    EXPECT_FALSE(controls().zonePressed(kRun));
    release(1, run.x, run.y);

    find("Canvas/TouchControls/JoyStick").setActive(true);
    frames(1);
    // The zone must come back to the place recorded before the stick was hidden.
    EXPECT_EQ(controls().zoneScreenRect(kRun).min, placed.min);
    press(2, run.x, run.y);
    frames(1);
    EXPECT_TRUE(controls().keyHeld(ControlKey::Shift)) << "back with the stick";
}

TEST_F(TouchControlsTest, ZonesComeFromTheSceneAndABadKeyIsASceneError) {
    json canvas = scene::overlayCanvas();
    // A reference into `canvas`: child 0 is the overlay, and its component 1 is TouchControls,
    // after the RectTransform. Edits through `tc` change the scene that is loaded below, so a new
    // order in overlayCanvas would break these indices.
    json& tc = canvas["children"][0]["components"][1];
    tc["zones"] = json::array({json{{"name", "Use"}, {"min", {0, 0}}, {"max", {1280, 720}}, {"key", "E"}}});
    load(json::array({canvas}));
    // A "zones" list replaces the default layout instead of adding to it, so one zone is left,
    // covering the whole screen. The point pressed next would only look in the default layout;
    // here it holds E.
    ASSERT_EQ(controls().zoneCount(), 1);
    press(0, kLookX, kLookY);
    frames(1);
    EXPECT_TRUE(controls().keyHeld(ControlKey::E));
    // Changes the same scene through the reference and loads it again. The load has to fail as a
    // whole and name the bad key, not drop the zone quietly.
    tc["zones"][0]["key"] = "Jump";
    EXPECT_FALSE(world().loadSceneTextNow("Bad", scene::text(json::array({canvas}))));
    EXPECT_NE(world().lastLoadError().find("unknown key \"Jump\""), std::string::npos) << world().lastLoadError();
}

TEST_F(TouchControlsTest, TheSettingsSizeAndMirrorTheLayoutWherePressesFindIt) {
    // Mirroring reflects x about the screen's width: 1000 to 1160 becomes 1280 - 1160 = 120 to
    // 1280 - 1000 = 280, with y unchanged. Size 1.5 grows the zone about its centre (1080, 410),
    // from 160 to 240 units wide, so 960 to 1200. The press at (1190, 520) lies outside the
    // designed zone and can only hit the enlarged one.
    struct Case {
        const char* what;
        float size;
        bool leftHanded;
        engine::ScreenRect action;  // zone 5 on the 1280 x 720 screen
        Vec2 press;                 // inside the placed action zone only
        Vec2 stickCentre;
        float stickRadius;
    } cases[] = {
        {"as designed", 1, false, {{1000, 330}, {1160, 490}}, {kActionX, kActionY}, {180, 180}, 120},
        {"left-handed: mirrored", 1, true, {{120, 330}, {280, 490}}, {200, 410}, {1100, 180}, 120},
        {"half as large again", 1.5f, false, {{960, 290}, {1200, 530}}, {1190, 520}, {180, 180}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(json::array({scene::overlayCanvas()}));
        // Set after the scene is loaded, with no frame before the rectangles are read, so the
        // placement must follow the settings as they are when asked.
        context().settings.touchSize = c.size;
        context().settings.leftHanded = c.leftHanded;
        engine::ScreenRect a = controls().zoneScreenRect(engine::TouchControls::kActionZone);
        EXPECT_LT(glm::length(a.min - c.action.min) + glm::length(a.max - c.action.max), 1e-3f);
        engine::ScreenRect s = controls().stickScreenRect();
        EXPECT_LT(glm::length(s.centre() - c.stickCentre), 1e-3f);
        EXPECT_NEAR(s.size().x, 2 * c.stickRadius, 1e-3f);
        press(0, c.press.x, c.press.y);
        press(1, c.stickCentre.x, c.stickCentre.y);
        frames(1);
        EXPECT_TRUE(controls().keyHeld(ControlKey::E));
        // One placed radius upward gives full deflection: 120 units in the first two cases, 180 in
        // the enlarged one.
        drag(1, c.stickCentre.x, c.stickCentre.y + c.stickRadius);
        frames(1);
        EXPECT_NEAR(controls().stickValue().y, 1, 1e-4f) << "the stick's press works where it is drawn";
        release(0, 0, 0);
        release(1, 0, 0);
        frames(1);
    }
    // Puts the defaults back, so the enlarged layout of the last case does not outlive the loop.
    context().settings = engine::Settings{};
}

// On other windows the layout keeps its shape: square zones stay square, each keeps to its
// nearer edges, the look zone still reaches the right and top edges, and presses find the
// zones and the stick where they are drawn.
TEST_F(TouchControlsTest, TheLayoutKeepsItsShapeOnEveryWindow) {
    for (Vec2 window : {Vec2(844, 390), Vec2(1024, 768), Vec2(2340, 1080)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        host().ui().setScreenSize(window);
        load(json::array({scene::overlayCanvas()}));
        // The smaller ratio sets the unit, so nothing is stretched. For 844 x 390 these are 0.659
        // and 0.542, the height decides, and the 160 unit action zone is about 86.7 pixels on both
        // sides. For 1024 x 768 the width decides, with 0.8.
        float unit = std::min(window.x / 1280, window.y / 720);
        engine::ScreenRect action = controls().zoneScreenRect(engine::TouchControls::kActionZone);
        EXPECT_NEAR(action.size().x, action.size().y, 1e-3f) << "square";
        EXPECT_NEAR(action.size().x, 160 * unit, 1e-3f);
        EXPECT_NEAR(window.x - action.max.x, 120 * unit, 1e-3f) << "as far from the right edge as designed, in its units";
        engine::ScreenRect look = controls().zoneScreenRect(0);
        EXPECT_LT(glm::length(look.max - window), 1e-3f) << "the look zone reaches the top right corner";
        engine::ScreenRect stick = controls().stickScreenRect();
        EXPECT_NEAR(stick.size().x, stick.size().y, 1e-3f) << "round";
        press(0, action.centre().x, action.centre().y);
        press(1, stick.centre().x, stick.centre().y);
        frames(1);
        EXPECT_TRUE(controls().keyHeld(ControlKey::E));
        // Half the drawn width is the stick's radius on this window, so this drag to the rim must
        // read as 1.
        drag(1, stick.centre().x + stick.size().x / 2, stick.centre().y);
        frames(1);
        EXPECT_NEAR(controls().stickValue().x, 1, 1e-4f);
        release(0, 0, 0);
        release(1, 0, 0);
        press(2, window.x - 10, window.y - 10);
        // The drag covers 20 canvas units, about 10.8 pixels at 844 x 390, and look() must give
        // -20 on each window. The press and the move are posted before the same frame, and the
        // motion still counts.
        drag(2, window.x - 10 - 20 * unit, window.y - 10);
        frames(1);
        EXPECT_NEAR(controls().look().x, -20, 1e-3f) << "look drags in canvas units";
        release(2, 0, 0);
        frames(1);
    }
    // Returns to the screen size that the fixed coordinates in the other tests rely on.
    host().ui().setScreenSize({1280, 720});
}
