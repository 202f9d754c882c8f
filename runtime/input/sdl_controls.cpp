// Translation of SDL2 keys, gamepad and captured mouse motion into overlay posts.
#include "runtime/input/sdl_controls.h"

#include <cmath>
#include <vector>

namespace runtime {

namespace {

using engine::ControlKey;
using engine::GamepadButton;

// Translates each SDL event into the overlay's own terms and posts it to the TouchControls found
// by walking the world's object trees. Stick axes arrive one at a time, so left_ and right_
// remember the other values and both sticks are posted whole. handle returns true for an event it
// maps, even if the world holds no overlay to receive it.
ControlKey keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_w: return ControlKey::W;
        case SDLK_a: return ControlKey::A;
        case SDLK_s: return ControlKey::S;
        case SDLK_d: return ControlKey::D;
        case SDLK_SPACE: return ControlKey::Space;
        case SDLK_c: return ControlKey::C;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return ControlKey::Shift;
        case SDLK_f: return ControlKey::F;
        default: return ControlKey::None;
    }
}

// Count means the button has no mapping; handle then reports the event as unused.
GamepadButton buttonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        default: return GamepadButton::Count;
    }
}

// The clamp is for -32768, which divides to just below -1. Values inside the dead zone become 0
// and the rest are not rescaled: 3277 is about 0.1 and gives 0, while 16384 stays about 0.5.
float axis(Sint16 v) {
    float a = static_cast<float>(v) / 32767.0f;
    a = std::fmax(-1.0f, std::fmin(1.0f, a));
    return std::fabs(a) < SdlControls::kStickDeadZone ? 0.0f : a;
}

void collect(engine::SceneObject& o, std::vector<engine::TouchControls*>& out) {
    for (engine::TouchControls* c : o.getComponents<engine::TouchControls>()) out.push_back(c);
    for (engine::SceneObject* child : o.children()) collect(*child, out);
}

}  // namespace

template <class F>
void SdlControls::post(F&& f) {
    // The overlays are collected before f runs, so the walk over the tree is finished by the time
    // any of them is called.
    std::vector<engine::TouchControls*> overlays;
    for (engine::SceneObject* root : world_.roots()) collect(*root, overlays);
    for (engine::TouchControls* c : overlays) f(*c);
}

bool SdlControls::handle(const SDL_Event& e, bool captured) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            ControlKey k = keyOf(e.key.keysym.sym);
            if (k == ControlKey::None) return false;
            // Key repeats are claimed but not posted, so holding a key reaches the overlay as one
            // press.
            if (e.key.repeat) return true;
            bool down = e.type == SDL_KEYDOWN;
            post([&](engine::TouchControls& c) { c.postKey(k, down); });
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b = buttonOf(e.cbutton.button);
            if (b == GamepadButton::Count) return false;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            post([&](engine::TouchControls& c) { c.postGamepadButton(b, down); });
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL counts the sticks' y downward; the overlay's y is forward (up).
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: left_.x = axis(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_LEFTY: left_.y = -axis(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: right_.x = axis(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: right_.y = -axis(e.caxis.value); break;
                default: return false;
            }
            post([&](engine::TouchControls& c) { c.postGamepadSticks(left_, right_); });
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (!captured || e.motion.which == SDL_TOUCH_MOUSEID) return false;
            engine::Vec2 screen = ui_.screenSize();
            // SDL counts yrel downward, so it is negated to make upward motion positive.
            engine::Vec2 pixels(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
            post([&](engine::TouchControls& c) {
                // Converts pixels to the overlay's canvas units: with a reference width of 960 on
                // a screen 1920 wide, 10 pixels become 5 units. A screen without size uses a
                // factor of 1 instead of dividing by zero.
                engine::Vec2 scale = screen.x > 0 && screen.y > 0 ? c.referenceResolution / screen : engine::Vec2(1);
                c.postLook(pixels * scale);
            });
            return true;
        }
        default: return false;
    }
}

}  // namespace runtime
