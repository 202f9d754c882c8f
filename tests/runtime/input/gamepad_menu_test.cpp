// The gamepad drives the menus through SDL's own event queue, on the real main menu
// (content/scenes/MainMenu.json): the D-pad and the left stick move a focus over the
// buttons of the panel on top, A presses the focused one, B is back on every panel.
#include <cmath>
#include <string>

#include "runtime/ui/ui_system.h"
#include "tests/runtime/input/sdl_events.h"

using engine::Vec2;

class GamepadMenu : public SdlInputFixture {
protected:
    void SetUp() override {
        SdlInputFixture::SetUp();
        ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
        find("Canvas/IncentiveRating").setActive(false);
        step(2);
    }
    runtime::UiSystem& ui() { return dynamic_cast<runtime::UiSystem&>(*context().ui); }
    const engine::SceneObject* focus() { return ui().focus(); }
    void press(SDL_GameControllerButton b) {
        push(sdl::padButton(true, b));
        push(sdl::padButton(false, b));
        step();
    }
    // Steps the focus towards a button, along the axis it lies farther on, as a player
    // looking at the screen would; the D-pad or the left stick, in turn.
    void focusOn(const std::string& path) {
        engine::SceneObject& target = find(path);
        if (!focus()) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_TRUE(focus()) << "the first move puts the focus on a button";
        for (int i = 0; i < 20 && focus() != &target; ++i) {
            Vec2 from = context().ui->screenRect(*focus())->centre(), to = context().ui->screenRect(target)->centre();
            Vec2 d = to - from;
            bool across = std::fabs(d.x) > std::fabs(d.y);
            if (i % 2 == 0) {
                press(across ? (d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                             : (d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN));
            } else {  // SDL counts the stick's y downward
                push(sdl::padAxis(across ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY,
                                  across ? (d.x > 0 ? 1.0f : -1.0f) : (d.y > 0 ? -1.0f : 1.0f)));
                step();
                push(sdl::padAxis(across ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY, 0));
                step();
            }
        }
        ASSERT_EQ(focus(), &target) << "the focus reached " << path << " (it is on "
                                    << (focus() ? static_cast<const engine::SceneObject*>(focus())->path() : "nothing") << ")";
    }
    bool shown(const std::string& path) { return find(path).activeInHierarchy(); }
};

TEST_F(GamepadMenu, TheFocusWalksToAButtonAPressesItAndBComesBack) {
    struct Trip {
        const char* button;  // on the main menu
        const char* panel;   // what it opens
    } trips[] = {
        {"Canvas/MainMenu/BtnHelp", "Canvas/HelpScreen"},   {"Canvas/MainMenu/BtnPlay", "Canvas/GameType"},
        {"Canvas/MainMenu/BtnStore", "Canvas/Store"},       {"Canvas/MainMenu/BtnCharacters", "Canvas/ItemSelection"},
        {"Canvas/MainMenu/BtnSettings", "Canvas/Settings"}, {"Canvas/MainMenu/BtnExit", "Canvas/ExitPanel"},
    };
    for (const Trip& t : trips) {
        SCOPED_TRACE(t.button);
        focusOn(t.button);
        EXPECT_TRUE(ui().focusRect().has_value()) << "the focus is shown while the gamepad is in use";
        press(SDL_CONTROLLER_BUTTON_A);
        EXPECT_TRUE(shown(t.panel));
        press(SDL_CONTROLLER_BUTTON_B);
        step(2);
        EXPECT_FALSE(shown(t.panel)) << "B is back";
        EXPECT_TRUE(shown("Canvas/MainMenu"));
        EXPECT_FALSE(shown("Canvas/RateUsPanel")) << "B went to the panel, not also to the menu";
    }
}

TEST_F(GamepadMenu, HowToPlaysControlsAndBackAreReachedAndTheFocusHidesForATouch) {
    focusOn("Canvas/MainMenu/BtnHelp");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(shown("Canvas/HelpScreen"));
    focusOn("Canvas/HelpScreen/BtnControls");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(shown("Canvas/Controls"));
    press(SDL_CONTROLLER_BUTTON_B);
    step(2);
    EXPECT_TRUE(shown("Canvas/HelpScreen"));
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    push(sdl::finger(SDL_FINGERDOWN, 1, 5, 5));
    push(sdl::finger(SDL_FINGERUP, 1, 5, 5));
    step();
    EXPECT_FALSE(ui().focusRect().has_value()) << "no focus drawn once the player touches";
}
