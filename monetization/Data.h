// The reward carrier: its object is kept across scene loads, and its static reward step
// pays every finished rewarded video, whichever screen asked for it.
//
// RewardedAdWatched pays the video-store watch slot recorded in
// GlobalConstant::watchVideo on the video store of the open scenes (slot 0 pays its 50
// coins without a store; slots 1 to 4 need one, else the reward is dropped; any other
// value pays nothing), then logs "Reward Received". A screen of the open scenes that is
// waiting for a video of its own takes the reward instead, and no slot is paid: the
// level-selection panel opens its next level, the store pays its pack.
#pragma once

#include "engine/component.h"

namespace engine {
class World;
}

class WatchVideoStore;
class LevelSelection;
class StoreSelection;

class Data : public engine::Component {
public:
    void start() override;

    static void RewardedAdWatched();

    // The first active component of a type in the open scenes, or nullptr.
    static WatchVideoStore* findStore(engine::World& world);
    static LevelSelection* findLevelSelection(engine::World& world);
    static StoreSelection* findStoreSelection(engine::World& world);
};
