/*
 * Advances the bar each frame and, from the frame after it becomes full, requests the menu scene;
 * without a bar it does nothing.
 */
#include "state/SplashScreen.h"

#include <algorithm>

#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/world.h"

void SplashScreen::update() {
    if (!fillBar) return;
    if (fillBar->fillAmount < 1) {
        // 0.2 of the bar per second: full after 5 s.
        fillBar->fillAmount = std::min(1.0f, fillBar->fillAmount + time().deltaTime() * 0.2f);
        return;
    }
    world().loadScene("MainMenu");
}

VORMEL_REGISTER(SplashScreen) { type.field("fillBar", &SplashScreen::fillBar); }
