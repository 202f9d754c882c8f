// The reward carrier: its object is kept across scene loads, and its static reward step
// pays every finished rewarded video, whichever screen asked for it.
//
// RewardedAdWatched offers the reward to the live screens of the open scenes (through
// RewardScreen, monetization/RewardScreen.h): first a screen waiting for a video of its
// own (the level-selection panel opens its next level, the store pays its pack), else the
// video store, which pays the watch slot recorded in GlobalConstant::watchVideo (slots 0
// to 4; any other value pays nothing). Without a video store slot 0 still pays its 50
// coins and slots 1 to 4 drop the reward. Then it logs "Reward Received".
#pragma once

#include "engine/component.h"

namespace engine {
class Context;
}

class Data : public engine::Component {
public:
    void start() override;

    // The reward step, on the world and log of `context` (the calling component's).
    static void RewardedAdWatched(engine::Context& context);
    // Slot 0's 50 coins, which need no store.
    static void payWatch0();
};
