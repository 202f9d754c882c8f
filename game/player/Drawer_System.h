// Marks a drawer. A drawer object carries the tag "Drawer" and an animation controller
// with the parameters "on" and "off" and an open state "Drawer_Open"; the player's
// interaction drives it. The marker itself holds nothing and does nothing.
#pragma once

#include "engine/component.h"

class Drawer_System : public engine::Component {};
