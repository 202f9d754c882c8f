// The screen that asks the player to turn the phone: while the window stands taller than
// it is wide, a canvas of its own lies over everything (above the ads), stops every
// pointer and covers every button's key, and the game is paused (time stands still, sound
// is held); when the window turns back it goes and the game goes on as it was. Part of
// the UI system, which updates it at the start of every frame, before the input's routing.
// Depends on the engine's world, time, audio and UI components.
#pragma once

#include "engine/context.h"
#include "engine/math.h"
#include "engine/world.h"

namespace runtime {

class TurnScreen {
public:
    static constexpr int kSortOrder = 2000;  // above the ads' canvases
    static constexpr const char* kName = "TurnYourPhone";

    // Shows or removes the screen for a window of `screen` pixels.
    void update(engine::World& world, engine::Vec2 screen);
    bool shown() const { return shown_; }

private:
    void show(engine::World& world);

    bool shown_ = false;
    float timeScale_ = 1;  // as the game had them when the screen came
    bool audioPaused_ = false;
};

}  // namespace runtime
