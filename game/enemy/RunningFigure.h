// A running scare figure: while shown it runs in a straight line toward its target at its
// speed, never past it; the end of a scare puts it back at its start point. The scenes place
// it as `evilruning` and `evilruning1`, this figure registered under two names, each with
// its own name for the operation that puts it back.
#pragma once

#include "engine/component.h"
#include "engine/reflect.h"

class RunningFigure : public engine::Component {
public:
    engine::SceneObject* target = nullptr;         // where the figure runs to
    engine::SceneObject* startposition = nullptr;  // where it is put back
    float speed = 5;                               // metres per second

    void update() override;

    // The scene fields, for the registration block of each registered figure.
    template <class Figure>
    static void registerFields(engine::TypeBuilder<Figure>& type) {
        type.template field<engine::SceneObject*>("target", &RunningFigure::target);
        type.template field<engine::SceneObject*>("startposition", &RunningFigure::startposition);
        type.template field<float>("speed", &RunningFigure::speed);
    }

protected:
    // Puts the figure back at its start point (when it has one).
    void returnToStart();
};
