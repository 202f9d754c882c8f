/*
 * Pays a finished rewarded video by offering it to the live reward screens in two passes, falling
 * back on plain coins when none takes it.
 */
#include "monetization/Data.h"

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "monetization/RewardScreen.h"
#include "state/GlobalConstant.h"
#include "state/Preferences.h"

void Data::start() { world().dontDestroyOnLoad(&sceneObject()); }

void Data::payWatch0() { Preferences::Instance().setCoins(Preferences::Instance().Coins() + 50); }

void Data::RewardedAdWatched(engine::Context& context) {
    if (!context.world) return;
    const std::vector<RewardScreen*> screens = RewardScreen::live(*context.world);
    // The whole list is walked once per turn, so a Waiting screen at its end still comes before a
    // StandingBy one at its start.
    for (RewardScreen::Turn turn : {RewardScreen::Turn::Waiting, RewardScreen::Turn::StandingBy}) {
        for (RewardScreen* screen : screens) {
            // A screen may decline, and the search goes on; the first to accept ends it, so one
            // video pays one screen at most.
            if (screen->rewardTurn() != turn || !screen->takeReward()) continue;
            context.log.info("Reward Received");
            return;
        }
    }
    if (GlobalConstant::watchVideo == 0) payWatch0();  // no video store: slot 0 pays all the same
    context.log.info("Reward Received");
}

VORMEL_REGISTER(Data) {}
