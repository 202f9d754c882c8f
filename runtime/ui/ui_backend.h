// The UI service's runtime side: what the host and the window's input backend tell it
// (the window's size) and what the renderer draws of it besides the canvases (the
// gamepad's focus). The game sees engine/ui.h; the one implementation, UiSystem,
// derives from this, and the runtime reaches it with `UiBackend::of(*context.ui)`.
// Depends on: the engine's UI API.
#pragma once

#include <optional>

#include "engine/ui.h"

namespace runtime {

class UiBackend : public engine::UI {
public:
    // The UI of a running game is always a UiBackend: for the runtime's code that is
    // handed the game's side of it.
    static UiBackend& of(engine::UI& ui) { return static_cast<UiBackend&>(ui); }

    // The window's size in pixels (1280 x 720 headless unless set).
    virtual void setScreenSize(engine::Vec2 pixels) = 0;
    // The window's unsafe margins in pixels (a notch, rounded corners), from each edge;
    // the canvases that fit stay inside the rest. None unless set.
    virtual void setSafeInsets(float left, float right, float bottom, float top) = 0;
    // The button the gamepad's focus is on, as the last frame laid it out: shown to the
    // player (outlined) only while the gamepad is the device in use; none otherwise.
    virtual std::optional<engine::ScreenRect> focusRect() const = 0;
};

}  // namespace runtime
