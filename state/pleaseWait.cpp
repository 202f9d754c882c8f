/*
 * Turns the component's start into a request for the gameplay scene.
 */
#include "state/pleaseWait.h"

#include "engine/reflect.h"
#include "engine/world.h"

void pleaseWait::start() { world().loadScene("GamePlay"); }

VORMEL_REGISTER(pleaseWait) {}
