// Translation of SDL2 events into posted input events.
#include "runtime/ui/sdl_input.h"

#include <algorithm>

namespace runtime {

using engine::PointerPhase;

// Flips y against the UI's current screen height: at 720 pixels high, window y 100 becomes 620.
engine::Vec2 SdlInput::fromWindow(float x, float y) const { return {x, ui_.screenSize().y - y}; }

// The slot index in fingers_ is the id, and a slot holding -1 is free. With fingers A and B down
// as 0 and 1, lifting A and pressing C gives C the id 0 while B keeps 1. An unknown finger gives
// -2 when add is false, since -1 is the mouse's id.
int SdlInput::pointerId(SDL_FingerID finger, bool add) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
    if (!add) return -2;
    // The lowest free id, as a phone numbers its touches.
    auto free = std::find(fingers_.begin(), fingers_.end(), SDL_FingerID(-1));
    if (free != fingers_.end()) {
        *free = finger;
        return static_cast<int>(free - fingers_.begin());
    }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size()) - 1;
}

// Marks the slot free instead of erasing it, because erasing would shift the ids of fingers still
// down.
void SdlInput::release(SDL_FingerID finger) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it != fingers_.end()) *it = SDL_FingerID(-1);
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat posts nothing, so holding a key down stays a single press.
            if (e.key.repeat) return true;
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) input_.postKey(engine::Key::Back, down);
            else if (k == SDLK_e) input_.postKey(engine::Key::E, down);
            else return false;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button != SDL_CONTROLLER_BUTTON_B) return false;
            input_.postKey(engine::Key::Back, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            input_.postPointer({-1, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                                fromWindow(float(e.button.x), float(e.button.y))});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input_.postPointer({-1, PointerPhase::Move, fromWindow(float(e.motion.x), float(e.motion.y))});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            engine::Vec2 size = ui_.screenSize();
            // A finger at (0.5, 0.25) of a 1280 x 720 window is at window pixel (640, 180), which
            // becomes (640, 540) from the bottom.
            engine::Vec2 at = fromWindow(e.tfinger.x * size.x, e.tfinger.y * size.y);
            // Only a press may take a new id; a move or release of an unknown finger gets -2 and
            // is dropped below.
            int id = pointerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;  // a finger that went down before we listened
            PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
            input_.postPointer({id, phase, at});
            // Freed only after the Up is posted with its id; from here the next finger may reuse
            // it.
            if (phase == PointerPhase::Up) release(e.tfinger.fingerId);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
            // Later conversions in fromWindow and of touch fractions use this size.
            ui_.setScreenSize({float(e.window.data1), float(e.window.data2)});
            return true;
        default: return false;
    }
}

}  // namespace runtime
