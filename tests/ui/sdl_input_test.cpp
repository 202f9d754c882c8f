// SDL2 events as the window hands them over: the back key from its three sources, the
// mouse and touches as pointers with y counted from the bottom.
#include <gtest/gtest.h>

#include "runtime/ui/sdl_input.h"
#include "tests/ui/ui_fixture.h"

namespace {

using SdlEvents = UiTest;

// Starts from a zeroed event, so fields a test doesn't set are 0; a nonzero `repeat` marks a press
// SDL repeats while the key is held.
SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

TEST_F(SdlEvents, EscapeThePhonesBackAndGamepadBAreTheBackKey) {
    runtime::SdlInput sdl(input(), ui());
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    for (SDL_Event down : {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_AC_BACK), pad}) {
        EXPECT_TRUE(sdl.handle(down));
        frame();
        EXPECT_TRUE(input().backKeyDown());
        // The copy keeps the key or button of the press and changes only the type, so the release
        // matches its own source. Back must be up again before the next source is tried.
        SDL_Event up = down;
        up.type = down.type == SDL_CONTROLLERBUTTONDOWN ? Uint32(SDL_CONTROLLERBUTTONUP) : Uint32(SDL_KEYUP);
        sdl.handle(up);
        frame();
        EXPECT_FALSE(input().keyHeld(engine::Key::Back));
    }
    EXPECT_FALSE(sdl.handle(key(SDL_KEYDOWN, SDLK_q)));
    sdl.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, 1));
    frame();
    EXPECT_FALSE(input().backKeyDown()) << "key repeats are not presses";
}

TEST_F(SdlEvents, MouseAndTouchesBecomePointersFromTheBottomLeft) {
    runtime::SdlInput sdl(input(), ui());
    SDL_Event e{};
    // The size comes first because the positions below depend on it: mouse y is flipped against
    // the height, and finger positions are fractions of the window.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1000;
    e.window.data2 = 500;
    sdl.handle(e);
    EXPECT_EQ(ui().screenSize(), engine::Vec2(1000, 500));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    sdl.handle(e);
    e.button.which = SDL_TOUCH_MOUSEID;  // made up by SDL from a touch: skipped
    EXPECT_FALSE(sdl.handle(e));
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    sdl.handle(f);
    frame();
    // Two pointers, not three: the skipped mouse event added none.
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().touch(0).id, -1);
    // y is flipped: 500 - 50 = 450.
    EXPECT_EQ(input().touch(0).position, engine::Vec2(100, 450));
    // The finger gets id 0, not SDL's 77; the mouse has -1.
    EXPECT_EQ(input().touch(1).id, 0);
    // 0.5 * 1000 = 500 across, and (1 - 0.25) * 500 = 375 up.
    EXPECT_EQ(input().touch(1).position, engine::Vec2(500, 375));
    f.type = SDL_FINGERUP;
    sdl.handle(f);
    frame();
    // The mouse button was never released, so its pointer remains.
    EXPECT_EQ(input().touchCount(), 1);
}

}  // namespace
