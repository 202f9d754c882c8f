/*
 * Gives returnToStart the second name Detection calls when a scare ends.
 */
#include "game/enemy/evilruning1.h"

void evilruning1::StartPositionAssign1() { returnToStart(); }

VORMEL_REGISTER(evilruning1) {
    RunningFigure::registerFields(type);
    type.method("StartPositionAssign1", &evilruning1::StartPositionAssign1);
}
