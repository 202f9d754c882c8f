// The window's input backend in the real house (content/scenes/GamePlay.json), through
// SDL's own event queue: a mouse click skips the intro, the gamepad turns the player to a
// door, keyboard W walks there and the gamepad's A swings it; the captured mouse looks,
// Shift runs, Escape pauses and resumes; losing the window's focus pauses and commits; on
// the pause panel the gamepad's D-pad moves the focus and A resumes.
#include <cmath>

#include "engine/store.h"
#include "engine/time.h"
#include "game/house/Door.h"
#include "game/player/Detection.h"
#include "runtime/input/first_person_controller.h"
#include "runtime/ui/ui_system.h"
#include "tests/runtime/input/sdl_events.h"

using engine::Vec2;

class SdlHouse : public SdlInputFixture {
protected:
    // Loads the house and skips the intro with a mouse click on its Skip button.
    void startInTheHouse() {
        ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
        stepSeconds(2.1f);
        EXPECT_FALSE(backend().mouseCaptured()) << "the intro is not play";
        auto skip = context().ui->screenRect(find("IntroCamera/IntroUI/BtnSkip"));
        ASSERT_TRUE(skip.has_value());
        int x = static_cast<int>(skip->centre().x), y = static_cast<int>(720 - skip->centre().y);
        push(sdl::mouseButton(true, x, y));
        push(sdl::mouseButton(false, x, y));
        step(2);
        player_ = &get<engine::FirstPersonController>("FPSPlayer/Player");
        ASSERT_TRUE(player_->isActiveAndEnabled()) << "the click on Skip started the game";
        ASSERT_TRUE(backend().mouseCaptured()) << "play holds the mouse";
    }
    bool paused() { return find("Canvas/PausePanel").activeSelf() && context().time.timeScale() == 0; }

    engine::FirstPersonController* player_ = nullptr;
};

TEST_F(SdlHouse, GamepadTurnsKeyboardWalksAndGamepadAOpensTheDoor) {
    startInTheHouse();
    EXPECT_NEAR(std::remainder(player_->yaw, 360.0f), -90, 1) << "the player wakes facing the bath's door";
    push(sdl::padAxis(SDL_CONTROLLER_AXIS_RIGHTX, -1));
    stepSeconds(0.75f);
    push(sdl::padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1));
    stepSeconds(0.75f);
    push(sdl::padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0));
    step();
    EXPECT_NEAR(std::remainder(player_->yaw, 360.0f), -90, 3) << "120 degrees a second, left and back";
    EXPECT_FALSE(controls().visible()) << "no overlay while the gamepad plays";
    push(sdl::key(true, SDLK_w));
    stepSeconds(1.2f);
    push(sdl::key(false, SDLK_w));
    step(2);
    auto& door = get<Door>("Doors/Door1");
    EXPECT_FALSE(door.RotationPending);
    push(sdl::padButton(true, SDL_CONTROLLER_BUTTON_A));
    step();
    EXPECT_TRUE(door.RotationPending) << "A acts on the door in view";
    push(sdl::padButton(false, SDL_CONTROLLER_BUTTON_A));
    step();
}

// Key E on the bath's door from 3 m (the crosshair green, the action button not offered):
// a press held over frames and a tap that begins and ends between two frames both swing it.
TEST_F(SdlHouse, KeyESwingsTheDoorInView) {
    for (int framesHeld : {3, 0}) {
        SCOPED_TRACE(framesHeld ? "held over frames" : "a tap between two frames");
        startInTheHouse();
        push(sdl::key(true, SDLK_w));
        stepSeconds(0.5f);
        push(sdl::key(false, SDLK_w));
        step(2);
        auto& door = get<Door>("Doors/Door1");
        float yaw = door.sceneObject().eulerAngles().y;
        const auto& detection = get<Detection>("FPSPlayer/Player");
        EXPECT_TRUE(detection.aimAlert) << "the crosshair is green";
        EXPECT_FALSE(detection.objectHit) << "the action button is not offered";
        EXPECT_GT(detection.hit.distance, 2.5f);
        ASSERT_FALSE(door.RotationPending);
        push(sdl::key(true, SDLK_e));
        if (framesHeld) step(framesHeld);
        push(sdl::key(false, SDLK_e));
        step();
        EXPECT_TRUE(door.RotationPending) << "E acts on the door in view";
        stepSeconds(2);
        EXPECT_GT(std::fabs(std::remainder(door.sceneObject().eulerAngles().y - yaw, 360.0f)), 45) << "the door swung";
    }
}

TEST_F(SdlHouse, TheCapturedMouseLooksShiftRunsAndEscapePausesAndResumes) {
    startInTheHouse();
    float x = find("FPSPlayer/Player").position().x;
    push(sdl::key(true, SDLK_w));
    push(sdl::key(true, SDLK_LSHIFT));
    stepSeconds(0.5f);
    push(sdl::key(false, SDLK_w));
    push(sdl::key(false, SDLK_LSHIFT));
    step();
    EXPECT_NEAR(x - find("FPSPlayer/Player").position().x, player_->runSpeed * 0.5f, 0.2f) << "Shift runs (facing west)";
    float yaw = player_->yaw;
    push(sdl::mouseMotion(640, 360, 50, 0));
    step();
    EXPECT_NEAR(player_->yaw - yaw, 50 * player_->lookSensitivity, 1e-3f) << "relative motion turns the view";

    push(sdl::key(true, SDLK_ESCAPE));
    push(sdl::key(false, SDLK_ESCAPE));
    step();
    EXPECT_TRUE(paused()) << "Escape presses the pause button";
    EXPECT_FALSE(backend().mouseCaptured());
    push(sdl::key(true, SDLK_ESCAPE));
    step(2);
    EXPECT_FALSE(paused()) << "and again resumes";
    EXPECT_TRUE(backend().mouseCaptured()) << "play takes the mouse again";
}

TEST_F(SdlHouse, LosingTheWindowsFocusPausesThroughThePauseButtonAndCommits) {
    startInTheHouse();
    context().store->setInt("focus.probe", 7);  // written, not yet committed
    push(sdl::window(SDL_WINDOWEVENT_FOCUS_LOST));
    step();
    EXPECT_TRUE(paused());
    EXPECT_FALSE(find("Canvas/TouchControls").activeSelf()) << "btn_pause hid the overlay";
    EXPECT_FALSE(backend().mouseCaptured());
    host().reopenStoreAfterCrash();
    EXPECT_EQ(context().store->getInt("focus.probe"), 7) << "the store was committed";
}

// The focus event reaches the game in the intro too, which is not play: the game does not
// pause there (the pause panel would stand over the intro).
TEST_F(SdlHouse, LosingTheFocusOutsidePlayDoesNotPause) {
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    stepSeconds(2.1f);
    push(sdl::window(SDL_WINDOWEVENT_FOCUS_LOST));
    step();
    EXPECT_FALSE(find("Canvas/PausePanel").activeSelf()) << "the intro runs on";
    EXPECT_EQ(context().time.timeScale(), 1);
    push(sdl::window(SDL_WINDOWEVENT_FOCUS_GAINED));
    step();
}

TEST_F(SdlHouse, OnThePausePanelTheGamepadMovesTheFocusAndAResumes) {
    startInTheHouse();
    auto tap = [&](SDL_GameControllerButton b) {
        push(sdl::padButton(true, b));
        push(sdl::padButton(false, b));
        step(2);
    };
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(paused());
    auto& ui = dynamic_cast<runtime::UiSystem&>(*context().ui);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(ui.focus(), &find("Canvas/PausePanel/BtnResume")) << "the first move: the top button";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(ui.focus(), &find("Canvas/PausePanel/BtnMainMenu"));
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(ui.focus(), &find("Canvas/PausePanel/BtnResume"));
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(paused()) << "A pressed Resume";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(context().time.timeScale(), 1) << "in play the D-pad moves no focus and presses nothing";
}
