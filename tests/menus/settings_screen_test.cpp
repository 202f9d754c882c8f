// The settings panel and the controls screen as a player sees them, drawn by the real
// canvas painter on an offscreen GL 3.3 window: every row's name and value are drawn
// inside the row (nothing wraps into the next one) and the controls list is on screen.
// The shots are kept in the build's tests/menus/screens/ for a look.
#include "tests/runtime/render/canvas_fixture.h"

#include <string>

#include "engine/settings.h"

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
            EXPECT_EQ(s.count(light, ScreenRect{Vec2(r.min.x, r.min.y - 6), Vec2(r.max.x, r.min.y - 1)}), 0) << "text below the row";
            EXPECT_EQ(s.count(light, ScreenRect{Vec2(r.max.x + 1, r.min.y), Vec2(r.max.x + 8, r.max.y)}), 0) << "text right of the row";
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
