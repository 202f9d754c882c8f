#include "game/enemy/evilruning.h"

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"

void evilruning::update() {
    if (!target) return;
    engine::SceneObject& self = sceneObject();
    self.setPosition(engine::moveTowards(self.position(), target->position(), speed * time().deltaTime()));
}

void evilruning::StartPositionAssign() {
    if (startposition) sceneObject().setPosition(startposition->position());
}

VORMEL_REGISTER(evilruning) {
    type.field("target", &evilruning::target);
    type.field("startposition", &evilruning::startposition);
    type.field("speed", &evilruning::speed);
    type.method("StartPositionAssign", &evilruning::StartPositionAssign);
}
