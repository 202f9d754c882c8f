// The pictures the texture generator draws (tools/texture_surfaces.cpp for the house's
// surfaces, tools/texture_pictures.cpp for the interface's pictures).
#pragma once

#include <cstdint>

#include "tools/texture_paint.h"

namespace tex {

// Surfaces, tileable.
Picture woodPlanks(uint32_t seed);
Picture stainedWallpaper(uint32_t seed);
Picture dirtyTiles(uint32_t seed);
Picture concrete(uint32_t seed);
Picture plaster(uint32_t seed);
Picture fabric(uint32_t seed);
Picture rustyMetal(uint32_t seed);
Picture skin(uint32_t seed);

// The interface's pictures.
Picture crosshair(const Rgba& colour);
Picture bloodScreen(uint32_t seed);
// The code note; `wholePicture` fills the picture with paper (the note lying in the house).
Picture codeNote(uint32_t seed, bool wholePicture);
Picture coin();
Picture dayBanner(int day, uint32_t seed);
Picture injectionButton();
Picture portrait(int variant, uint32_t seed);
Picture joystick();
Picture padlockIcon();
Picture keyIcon();
Picture eyeButton(bool open);
Picture bar(uint32_t seed, int width, int height, const Rgba& from, const Rgba& to);
Picture logo(uint32_t seed);

}  // namespace tex
