// Gives its object a permanent coloured outline: when the component is created it takes
// its object's outline effect (adding one if the object has none), and when it starts it
// switches the constant highlight on in `color` at full strength at once. Set to show when
// aimed at, it starts without an outline, and the player's interaction fades it in while a
// press would act on the object and out again after.
#pragma once

#include "engine/component.h"
#include "engine/highlight.h"
#include "engine/math.h"

class ConstantHighlighting : public engine::Component {
public:
    engine::Color color{0, 1, 1, 1};  // cyan
    bool whenAimed = false;           // outlined only while the player's press would act on it
    engine::Outline* h = nullptr;     // its object's outline effect

    void awake() override;
    void start() override;
};
