// A running scare figure (see RunningFigure) whose operation StartPositionAssign puts it
// back at its start point.
#pragma once

#include "game/enemy/RunningFigure.h"

class evilruning : public RunningFigure {
public:
    void StartPositionAssign();
};
