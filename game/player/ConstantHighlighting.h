// Gives its object a permanent coloured outline: when the component is created it takes
// its object's outline effect (adding one if the object has none), and when it starts it
// switches the constant highlight on in `color` at full strength at once.
#pragma once

#include "engine/component.h"
#include "engine/highlight.h"
#include "engine/math.h"

class ConstantHighlighting : public engine::Component {
public:
    engine::Color color{0, 1, 1, 1};  // cyan
    engine::Outline* h = nullptr;     // its object's outline effect

    void awake() override;
    void start() override;
};
