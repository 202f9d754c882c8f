// SDL2 events to the touch-controls overlay, for the window build: keys W, A, S, D,
// Space, C, Shift and F, the gamepad's buttons and sticks, and the mouse's motion while
// the window holds it captured (relative mouse mode) as look motion. Key E, the back key
// and the pointers go to the engine's input through the UI's own SDL adapter, not here.
// Posts reach every overlay of the world and take effect in the next frame. Depends on
// SDL2 and the engine only.
#pragma once

#include <SDL.h>

#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace runtime {

class SdlControls {
public:
    static constexpr float kStickDeadZone = 0.15f;  // of full deflection

    SdlControls(engine::World& world, engine::UI& ui) : world_(world), ui_(ui) {}
    // Posts what the event means for the overlays; false for events it does not use.
    // `captured`: the mouse is held by the window, so its motion turns the view.
    bool handle(const SDL_Event& event, bool captured);

private:
    template <class F>
    void post(F&& f);

    engine::World& world_;
    engine::UI& ui_;
    engine::Vec2 left_{0, 0}, right_{0, 0};
};

}  // namespace runtime
