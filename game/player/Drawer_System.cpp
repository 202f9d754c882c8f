/*
 * Registers the drawer marker, which has no fields or methods to expose.
 */
#include "game/player/Drawer_System.h"

#include "engine/reflect.h"

VORMEL_REGISTER(Drawer_System) {}
