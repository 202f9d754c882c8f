// A running scare figure (see RunningFigure) whose operation StartPositionAssign1 puts it
// back at its start point.
#pragma once

#include "game/enemy/RunningFigure.h"

class evilruning1 : public RunningFigure {
public:
    void StartPositionAssign1();
};
