/*
 * Binds returnToStart to the name Detection calls when a scare ends.
 */
#include "game/enemy/evilruning.h"

void evilruning::StartPositionAssign() { returnToStart(); }

VORMEL_REGISTER(evilruning) {
    RunningFigure::registerFields(type);
    type.method("StartPositionAssign", &evilruning::StartPositionAssign);
}
