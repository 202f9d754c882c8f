// SDL events pushed into SDL's own queue and polled as the window's loop polls them, into
// the window's input backend, for the input tests. SDL runs its event and game-controller
// subsystems only (no window).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "runtime/host/sdl_input_backend.h"
#include "tests/runtime/input/overlay_scene.h"

namespace sdl {

inline SDL_Event key(bool down, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

inline SDL_Event padButton(bool down, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

inline SDL_Event padAxis(SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

// Window pixels, y from the top as SDL counts.
inline SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouseMotion(int x, int y, int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

// A finger at screen pixels of a 1280 x 720 window with y from the bottom, as the game counts.
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 1280;
    e.tfinger.y = 1 - y / 720;
    return e;
}

inline SDL_Event window(SDL_WindowEventID what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

}  // namespace sdl

// A game with the window's input backend; events go through SDL's queue.
class SdlInputFixture : public OverlayFixture {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        OverlayFixture::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        backend_ = std::make_unique<runtime::SdlInputBackend>(world(), host().input(), host().ui());
    }
    void TearDown() override {
        backend_.reset();
        OverlayFixture::TearDown();
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The window's loop: every waiting event to the backend, then a frame.
    void poll() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) backend_->handle(e);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            poll();
            world().frame(1.0f / 60);
        }
    }
    void stepSeconds(float s) { step(static_cast<int>(std::lround(s * 60))); }
    runtime::SdlInputBackend& backend() { return *backend_; }

    std::unique_ptr<runtime::SdlInputBackend> backend_;
};
