// The controls screen of the menu scene: its text follows the device the player used
// last, and the touch list follows the left-handed setting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/runtime/ui/ui_fixture.h"

namespace {

// Opens the controls screen the way a player does, through the help screen. The clicks in the
// set-up are mouse clicks, so the tests begin with the mouse as the last device used.
class ControlsScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
        frame();
        click("Canvas/MainMenu/BtnHelp");
        click("Canvas/HelpScreen/BtnControls");
    }
    // A mouse click on an element.
    void click(const std::string& path) {
        engine::Vec2 at = centre(path);
        // Pointer -1 is the mouse, while the finger in the table below uses 0; the screen tells
        // the two apart by this number.
        pointer(engine::PointerPhase::Down, at, -1);
        pointer(engine::PointerPhase::Up, at, -1);
        frame();
    }
    std::string text(const std::string& path) { return object(path).getComponent<engine::Label>()->text; }
};

// Changes device while the screen stays open, so the text has to follow at run time and not just
// when the screen is opened.
TEST_F(ControlsScreenTest, ShowsTheBindingsOfTheDeviceInUse) {
    ASSERT_TRUE(object("Canvas/Controls").activeInHierarchy());
    struct Case {
        const char* what;
        std::function<void()> use;
        const char* device;
        const char* line;
    } cases[] = {
        {"a mouse click", [] {}, "Keyboard and mouse", "Walk: W A S D"},
        {"a gamepad", [&] { input().postDevice(engine::InputDevice::Gamepad); }, "Gamepad", "Walk: left stick"},
        {"a finger",
         [&] {
             // The finger goes down and is not lifted: touching alone is enough to make touch the
             // current device.
             pointer(engine::PointerPhase::Down, {640, 600}, 0);
         },
         "Touch", "Walk: the stick, left of the screen"},
        {"a left-handed finger", [&] { context().settings.leftHanded = true; }, "Touch", "Walk: the stick, right of the screen"},
        {"the keyboard", [&] { input().postDevice(engine::InputDevice::KeyboardMouse); }, "Keyboard and mouse",
         "Full screen: F11"},
    };
    // The rows build on each other. The left-handed row changes only the setting and relies on the
    // finger before it for "Touch"; its stick then moves from the left to the right of the screen.
    for (const Case& c : cases) {
        c.use();
        frame();
        EXPECT_EQ(text("Canvas/Controls/Device"), c.device) << c.what;
        // Looks for one telling line inside the longer list, so the other bindings can change
        // without breaking the test.
        EXPECT_NE(text("Canvas/Controls/Bindings").find(c.line), std::string::npos) << c.what << ":\n"
                                                                                    << text("Canvas/Controls/Bindings");
    }
}

}  // namespace
