// A running scare figure: while shown it runs in a straight line toward its target at
// its speed, never past it; the end of a scare puts it back at its start point.
#pragma once

#include "engine/component.h"

class evilruning : public engine::Component {
public:
    engine::SceneObject* target = nullptr;         // where the figure runs to
    engine::SceneObject* startposition = nullptr;  // where it is put back
    float speed = 5;                               // metres per second

    void update() override;
    void StartPositionAssign();
};
