// The input in the game's own window (an SDL offscreen window, GL on llvmpipe): events
// pushed into SDL's queue and polled by the window's loop, in the real house. A click
// skips the intro, W walks, F is the window's flashlight and nothing else, Escape pauses.
// The frames are kept as PNGs in screens/ for a look.
#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/time.h"
#include "runtime/host/window_host.h"
#include "runtime/images/image_codec.h"
#include "runtime/input/first_person_controller.h"
#include "tests/runtime/input/sdl_events.h"

class WindowInput : public OverlayFixture {
protected:
    static constexpr float kDt = 1.0f / 30;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        OverlayFixture::SetUp();
        runtime::WindowOptions options;
        options.capture = true;
        options.pace = false;
        options.vsync = false;
        window_ = std::make_unique<runtime::WindowHost>(host(), options);
        ASSERT_TRUE(window_->ok()) << window_->error();
    }
    void TearDown() override {
        window_.reset();
        OverlayFixture::TearDown();
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A frame as the window runs one: the game steps, then the window polls and draws.
    void step(float seconds = kDt) {
        for (float t = 0; t < seconds - 1e-4f; t += kDt) {
            host().frame(kDt);
            window_->present(kDt);
        }
    }
    void keep(const std::string& name) {
        std::filesystem::create_directories(VORMEL_SCREENS_DIR);
        std::string error;
        EXPECT_TRUE(runtime::writePngFile(std::string(VORMEL_SCREENS_DIR) + "/" + name + ".png", window_->lastFrame(), error))
            << error;
    }

    std::unique_ptr<runtime::WindowHost> window_;
};

TEST_F(WindowInput, TheWindowsLoopHandsKeysAndClicksToThePlayer) {
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    step(2.2f);
    auto skip = context().ui->screenRect(find("IntroCamera/IntroUI/BtnSkip"));
    ASSERT_TRUE(skip.has_value());
    int x = static_cast<int>(skip->centre().x), y = static_cast<int>(context().ui->screenSize().y - skip->centre().y);
    push(sdl::mouseButton(true, x, y));
    push(sdl::mouseButton(false, x, y));
    step(3 * kDt);
    auto& player = get<engine::FirstPersonController>("FPSPlayer/Player");
    ASSERT_TRUE(player.isActiveAndEnabled()) << "the click skipped the intro";

    float startX = find("FPSPlayer/Player").position().x;
    push(sdl::key(true, SDLK_w));
    step(1);
    push(sdl::key(false, SDLK_w));
    step();
    EXPECT_NEAR(startX - find("FPSPlayer/Player").position().x, player.walkSpeed, 0.2f)
        << "W walks 3 m in a second (west, to the door)";
    keep("window_walked");

    bool light = window_->renderer().flashlight();
    push(sdl::key(true, SDLK_f));
    push(sdl::key(false, SDLK_f));
    step();
    EXPECT_NE(window_->renderer().flashlight(), light) << "F is the flashlight";
    EXPECT_FALSE(controls().keyHeld(engine::ControlKey::F)) << "and nothing else";
    push(sdl::padButton(true, SDL_CONTROLLER_BUTTON_RIGHTSTICK));
    push(sdl::padButton(false, SDL_CONTROLLER_BUTTON_RIGHTSTICK));
    step();
    EXPECT_EQ(window_->renderer().flashlight(), light) << "a press of the gamepad's right stick is the flashlight too";

    push(sdl::key(true, SDLK_ESCAPE));
    push(sdl::key(false, SDLK_ESCAPE));
    step(2 * kDt);
    EXPECT_TRUE(find("Canvas/PausePanel").activeSelf());
    EXPECT_EQ(context().time.timeScale(), 0);
    keep("window_paused");
}
