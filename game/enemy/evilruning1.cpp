#include "game/enemy/evilruning1.h"

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"

void evilruning1::update() {
    if (!target) return;
    engine::SceneObject& self = sceneObject();
    self.setPosition(engine::moveTowards(self.position(), target->position(), speed * time().deltaTime()));
}

void evilruning1::StartPositionAssign1() {
    if (startposition) sceneObject().setPosition(startposition->position());
}

VORMEL_REGISTER(evilruning1) {
    type.field("target", &evilruning1::target);
    type.field("startposition", &evilruning1::startposition);
    type.field("speed", &evilruning1::speed);
    type.method("StartPositionAssign1", &evilruning1::StartPositionAssign1);
}
