/*
 * start() schedules Switch() by its name string, so that string must stay equal to the registered
 * method name.
 */
#include "state/SceneSwitch.h"

#include "engine/reflect.h"
#include "engine/world.h"

void SceneSwitch::start() { invoke("Switch", static_cast<float>(time)); }

void SceneSwitch::Switch() { world().loadScene(1); }

VORMEL_REGISTER(SceneSwitch) {
    type.field("time", &SceneSwitch::time);
    type.method("Switch", &SceneSwitch::Switch);
}
