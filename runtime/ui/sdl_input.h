// SDL2 events to the engine's input: the back key (Escape, the phone's back button, a
// gamepad's B), key E, the mouse's left button and touches as pointers, and the window's
// size as the UI's screen size. The window's event loop hands every event here; headless
// runs do not use it. Mouse events that SDL makes up from touches are skipped (the touch
// itself arrives), so a finger is one pointer. Depends on SDL2 and the engine only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"

namespace runtime {

class SdlInput {
public:
    SdlInput(engine::Input& input, engine::UI& ui) : input_(input), ui_(ui) {}
    // Posts what the event means for the next frame; false for events it does not use.
    bool handle(const SDL_Event& event);

private:
    // Screen pixels, origin bottom-left: SDL counts y from the top.
    engine::Vec2 fromWindow(float x, float y) const;
    int pointerId(SDL_FingerID finger, bool add);
    void release(SDL_FingerID finger);

    engine::Input& input_;
    engine::UI& ui_;
    std::vector<SDL_FingerID> fingers_;  // index = the pointer id given to the finger
};

}  // namespace runtime
