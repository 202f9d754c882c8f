// The settings panel and the controls screen as a player sees them, drawn by the real
// canvas painter on an offscreen GL 3.3 window: every row's name and value are drawn
// inside the row (nothing wraps into the next one) and the controls list is on screen.
// The gamepad's focus is outlined. The shots are kept in the build's tests/menus/screens/ for
// a look.
#include "tests/runtime/render/canvas_fixture.h"

#include <string>

#include "engine/settings.h"
#include "runtime/ui/ui_backend.h"

using engine::ScreenRect;
using engine::Vec2;
using Pixel = Shot::Pixel;

namespace {

bool light(const Pixel& p) { return p.r > 150 && p.g > 150 && p.b > 150; }

}  // namespace

class SettingsScreen : public CanvasFixture {
protected:
    void click(const std::string& path) {
        Vec2 at = rect(path).centre();
        pointer(engine::PointerPhase::Down, at, -1);
        frames(1);
        pointer(engine::PointerPhase::Up, at, -1);
        frames(1);
    }
    // Every row's name and value in light text inside their own rectangles, and no text
    // in the strip between one row and the next.
    void expectRowsDrawn(const Shot& s, const std::string& panel) {
        for (const engine::SettingInfo& info : engine::settingsTable()) {
            SCOPED_TRACE(info.field);
            std::string row = panel + "/Rows/" + info.field;
            EXPECT_GT(s.count(light, rect(row + "/Name")), 40);
            EXPECT_GT(s.count(light, rect(row + "/Value")), 20);
            ScreenRect r = rect(row);
            EXPECT_EQ(s.count(light, ScreenRect{Vec2(r.min.x, r.min.y - 6), Vec2(r.max.x, r.min.y - 1)}), 0)
                << "text below the row";
            EXPECT_EQ(s.count(light, ScreenRect{Vec2(r.max.x + 1, r.min.y), Vec2(r.max.x + 8, r.max.y)}), 0)
                << "text right of the row";
        }
    }
};

TEST_F(SettingsScreen, OverTheMainMenu) {
    ASSERT_TRUE(host().start("MainMenu"));
    frames(2);
    shot("main_menu_with_settings_button");
    click("Canvas/MainMenu/BtnSettings");
    click("Canvas/Settings/Rows/fieldOfView/Plus");
    click("Canvas/Settings/Rows/headBob/Toggle");
    Shot s = shot("settings_panel");
    expectRowsDrawn(s, "Canvas/Settings");
}

TEST_F(SettingsScreen, OverThePausePanel) {
    ASSERT_TRUE(host().start("GamePlay"));
    frames(2);
    engine::Component* manager = world().find("GameScripts")->getComponent("GameManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(engine::callMethod(*manager, "btn_pause", {}, world().liveResolver()), "");
    frames(1);
    shot("pause_panel_with_settings_button");
    click("Canvas/PausePanel/BtnSettings");
    Shot s = shot("settings_over_pause");
    expectRowsDrawn(s, "Canvas/Settings");
}

TEST_F(SettingsScreen, Controls) {
    ASSERT_TRUE(host().start("MainMenu"));
    frames(2);
    click("Canvas/MainMenu/BtnHelp");
    shot("help_with_controls_button");
    click("Canvas/HelpScreen/BtnControls");
    Shot s = shot("controls_keyboard");
    EXPECT_GT(s.count(light, rect("Canvas/Controls/Bindings")), 2000);
    host().input().postDevice(engine::InputDevice::Gamepad);
    frames(1);
    shot("controls_gamepad");
}

// The gamepad's focus is drawn: an outline round the focused button, gone at a touch.
TEST_F(SettingsScreen, TheGamepadsFocusIsOutlined) {
    ASSERT_TRUE(host().start("MainMenu"));
    world().find("Canvas/IncentiveRating")->setActive(false);
    frames(2);
    host().input().postNavigate({0, -1});  // the first move: the top-left button
    frames(1);
    host().input().postNavigate({0, -1});
    frames(1);
    auto& ui = dynamic_cast<runtime::UiBackend&>(*context().ui);
    ASSERT_TRUE(ui.focusRect().has_value());
    ScreenRect f = *ui.focusRect();
    auto outline = [](const Pixel& p) { return p.r > 200 && p.g > 160 && p.b < 120; };
    ScreenRect band{Vec2(f.min.x - 8, f.min.y - 8), Vec2(f.max.x + 8, f.min.y)};  // below its lower edge
    Shot s = shot("main_menu_gamepad_focus");
    EXPECT_GT(s.count(outline, band), 100) << "the outline runs along the focused button";
    pointer(engine::PointerPhase::Down, Vec2(5, 5), 0);
    pointer(engine::PointerPhase::Up, Vec2(5, 5), 0);
    frames(1);
    EXPECT_EQ(shot("main_menu_touched").count(outline, band), 0) << "no outline once the player touches";
}
