/*
 * Swaps the intro for play by switching scene objects: the intro camera goes off first, then the
 * other four come on; an unassigned one is skipped.
 */
#include "game/control/Manager.h"

#include "engine/reflect.h"

void Manager::startGame() {
    if (animCam) animCam->setActive(false);
    for (engine::SceneObject* o : {player, mainCam, joyStick, gameplaypanel})
        if (o) o->setActive(true);
}

VORMEL_REGISTER(Manager) {
    type.field("animCam", &Manager::animCam);
    type.field("player", &Manager::player);
    type.field("gameplaypanel", &Manager::gameplaypanel);
    type.field("mainCam", &Manager::mainCam);
    type.field("joyStick", &Manager::joyStick);
    type.method("startGame", &Manager::startGame);
}
