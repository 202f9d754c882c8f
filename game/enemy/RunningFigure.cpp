/*
 * Steps the figure toward its target by speed times frame time: at 5 m/s a 0.02 s frame moves it
 * 0.1 m.
 */
#include "game/enemy/RunningFigure.h"

#include "engine/object.h"
#include "engine/time.h"

void RunningFigure::update() {
    if (!target) return;
    engine::SceneObject& self = sceneObject();
    self.setPosition(engine::moveTowards(self.position(), target->position(), speed * time().deltaTime()));
}

void RunningFigure::returnToStart() {
    if (startposition) sceneObject().setPosition(startposition->position());
}
