// The splash scene's bar: fills from empty in 5 seconds of game time, then asks for the
// menu scene "MainMenu" in every frame until the engine has replaced the scene.
#pragma once

#include "engine/component.h"
#include "engine/ui.h"

class SplashScreen : public engine::Component {
public:
    engine::Image* fillBar = nullptr;  // fill amount 0..1 is the progress

    void update() override;
};
