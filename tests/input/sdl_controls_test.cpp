// SDL2 events as the window hands them over to the overlay: movement keys, the gamepad's
// action button and sticks, and captured mouse motion as look motion.
#include "runtime/input/sdl_controls.h"
#include "tests/input/overlay_scene.h"

using engine::ControlKey;
using scene::json;

namespace {

// Feeds hand-built SDL events to the control adapter and reads the outcome from the overlay's
// controls. The adapter's return value tells whether it consumed an event, and its second argument
// whether the mouse is captured. Events are sent first and a frame is run before the state is
// read, so one frame gathers keys, gamepad and mouse together.
SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

}  // namespace

class SdlControlsTest : public OverlayFixture {};

TEST_F(SdlControlsTest, KeysGamepadAndCapturedMouseReachTheOverlay) {
    load(json::array({scene::overlayCanvas()}));
    runtime::SdlControls sdl(world(), *context().ui);
    EXPECT_TRUE(sdl.handle(key(SDL_KEYDOWN, SDLK_w), false));
    EXPECT_TRUE(sdl.handle(key(SDL_KEYDOWN, SDLK_LSHIFT), false));
    EXPECT_FALSE(sdl.handle(key(SDL_KEYDOWN, SDLK_e), false)) << "key E goes to the engine's input";
    SDL_Event x{};
    x.type = SDL_CONTROLLERBUTTONDOWN;
    x.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    EXPECT_TRUE(sdl.handle(x, false));
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
    // SDL reports up as negative on this axis, while the look rate counts up as positive, so full
    // deflection is expected as (0, 1).
    stick.caxis.value = -32767;  // pushed up
    EXPECT_TRUE(sdl.handle(stick, false));
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEMOTION;
    mouse.motion.xrel = 40;
    // SDL's y grows downwards, so the sign flips here too: a motion of (40, 10) becomes a look of
    // (40, -10).
    mouse.motion.yrel = 10;
    EXPECT_FALSE(sdl.handle(mouse, false)) << "a free mouse is a pointer, not a look";
    EXPECT_TRUE(sdl.handle(mouse, true));
    frames(1);
    EXPECT_EQ(controls().move(), engine::Vec2(0, 1));
    EXPECT_TRUE(controls().keyHeld(ControlKey::Shift));
    EXPECT_TRUE(controls().keyHeld(ControlKey::E)) << "the gamepad's X is the action";
    EXPECT_EQ(controls().lookRate(), engine::Vec2(0, 1));
    EXPECT_EQ(controls().look(), engine::Vec2(40, -10)) << "one canvas unit per pixel at 1280 x 720";
    // No new mouse event is sent, so any motion left over from the previous frame would show up
    // here.
    frames(1);
    EXPECT_EQ(controls().look(), engine::Vec2(0, 0)) << "motion belongs to one frame";
    sdl.handle(key(SDL_KEYUP, SDLK_w), false);
    // Reuses the press event with only its type changed, so the release names the same button.
    x.type = SDL_CONTROLLERBUTTONUP;
    sdl.handle(x, false);
    frames(1);
    EXPECT_EQ(controls().move(), engine::Vec2(0, 0));
    EXPECT_FALSE(controls().keyHeld(ControlKey::E));
}
