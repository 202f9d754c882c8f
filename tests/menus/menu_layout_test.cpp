// The menu scene's layout: on every screen, each shown button lies on the screen and is
// the first thing a finger meets at its centre, at the reference size and on a wide and
// a tall window.
#include <gtest/gtest.h>

#include <functional>

#include "tests/runtime/ui/ui_fixture.h"

namespace {

class MenuLayout : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
        frame();
    }
    // Shows one screen (and the one it lies over), hides every other.
    void showOnly(const std::string& screen, const std::string& under) {
        for (engine::SceneObject* panel : object("Canvas").children())
            if (panel->name() != "Background") panel->setActive(panel->name() == screen || panel->name() == under);
    }
    void forEachShownButton(engine::SceneObject& root, const std::function<void(engine::SceneObject&)>& f) {
        if (!root.activeInHierarchy()) return;
        if (root.getComponent<engine::Button>()) f(root);
        for (engine::SceneObject* c : root.children()) forEachShownButton(*c, f);
    }
};

TEST_F(MenuLayout, EveryShownButtonIsOnScreenAndUncovered) {
    struct Screen {
        const char* panel;
        const char* under;
        int buttons;
    } screens[] = {
        {"MainMenu", "", 9},          {"HelpScreen", "", 2},          {"GameType", "", 7},  {"Tips", "", 1},
        {"LevelSelection", "", 11},   {"ItemSelection", "", 5},       {"Store", "", 5},     {"VideoStore", "", 6},
        {"ExitPanel", "MainMenu", 2}, {"RateUsPanel", "MainMenu", 2}, {"Settings", "", 24}, {"Controls", "", 1},
    };
    for (engine::Vec2 window : {engine::Vec2(1280, 720), engine::Vec2(2400, 1080), engine::Vec2(1024, 768)}) {
        ui().setScreenSize(window);
        for (const Screen& s : screens) {
            showOnly(s.panel, s.under);
            int count = 0;
            forEachShownButton(object(std::string("Canvas/") + s.panel), [&](engine::SceneObject& button) {
                ++count;
                engine::ScreenRect r = ui().screenRect(button).value();
                std::string where = button.path() + " at " + std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
                EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= window.x && r.max.y <= window.y)
                    << where << " is off screen";
                engine::SceneObject* hit = ui().hitTest(r.centre());
                EXPECT_TRUE(hit == &button || (hit && hit->isDescendantOf(button)))
                    << where << " is covered by " << (hit ? hit->path() : "nothing");
            });
            EXPECT_EQ(count, s.buttons) << s.panel;
        }
    }
}

}  // namespace
