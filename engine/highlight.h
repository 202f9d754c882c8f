// The outline-highlighting effect as data: an object's coloured outline, which the
// window's renderer draws around the object's meshes and headless runs only keep.
//
// A constant highlight stays on until it is switched off; `strength` (0..1) is how far the
// outline has faded in. Switching it on "at once" puts it at full strength with no fade.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Outline : public Component {
public:
    bool constant = false;  // the constant highlight is on
    Color color{1, 1, 1, 1};
    float strength = 0;      // 0..1, how far the outline has faded in
    float fadeTime = 0.25f;  // seconds of a fade in or out

    // Switches the constant highlight on in `c`, at full strength at once (no fade in).
    void constantOnImmediate(const Color& c);
    // Switches the constant highlight on in `c`, fading in over `fadeTime`.
    void constantOn(const Color& c);
    // Switches the constant highlight off, fading out over `fadeTime`.
    void constantOff();
    // Switches it off at once.
    void constantOffImmediate();

    void update() override;
};

}  // namespace engine
