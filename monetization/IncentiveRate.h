// The incentive rating panel's button: opens the fixed app-store page (deployment setting
// "links.incentiveStorePage"), notes that the player rated ("AlreadyRated" 1), adds 1000
// to "coincollected" (committing each) and closes the panel. The coin balance of the game
// state does not change.
#pragma once

#include "engine/component.h"

class IncentiveRate : public engine::Component {
public:
    void Clicked();
};
