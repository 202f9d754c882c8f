/*
 * Gives the two statics their starting values and registers them by name for reflection.
 */
#include "state/GlobalConstant.h"

#include "engine/reflect.h"

bool GlobalConstant::isGunStor = false;
int GlobalConstant::watchVideo = 0;

VORMEL_REGISTER(GlobalConstant) {
    type.staticField("isGunStor", &GlobalConstant::isGunStor);
    type.staticField("watchVideo", &GlobalConstant::watchVideo);
}
