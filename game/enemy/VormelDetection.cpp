#include "game/enemy/VormelDetection.h"

#include "engine/reflect.h"

bool VormelDetection::playerDead = false;

VORMEL_REGISTER(VormelDetection) { type.staticField("playerDead", &VormelDetection::playerDead); }
