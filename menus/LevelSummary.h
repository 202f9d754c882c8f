// What the level-complete panel tells the player: the time the escape took (play time,
// pauses not counted, over every day of the game), the days it used and the coins the
// game brought. It keeps the count on an object that is always there during play and
// writes the line into `summary` once that label shows. The count starts over with a
// new game (its first day).
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class LevelSummary : public engine::Component {
public:
    engine::Label* summary = nullptr;  // on the level-complete panel

    void start() override;
    void update() override;

    // "Time 4:05   Days used 2   Coins +150": minutes and seconds, days from 1, coins
    // won since the game began (with a sign).
    static std::string describe(float seconds, int daysUsed, int coinsWon);

    // The game's counts (statics: a day is a new load of the scene).
    static float playSeconds;  // seconds of play since the first day began
    static int coinsAtStart;   // the player's coins when it began

private:
    bool shown_ = false;
};
