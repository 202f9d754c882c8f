/*
 * Freezes game time and sound while the network's ad is up and afterwards puts back the values
 * saved beforehand. stopped_ tells that such values are held, so a hide event without an earlier
 * display changes nothing.
 */
#include "monetization/EventNetworkListener.h"

#include "engine/audio.h"
#include "engine/reflect.h"
#include "engine/store.h"
#include "engine/time.h"
#include "monetization/EventNetworkAds.h"

void EventNetworkListener::onNetworkEventReceived(std::string ev) {
    store().setString("a", ev);
    if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
        double amount = 0;
        EventNetworkAds::readReward(ev, amount);
    } else if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") {
        // One ad may send both DISPLAYEDINTER and VIDEOBEGAN. Saving again on the second would
        // record time scale 0 and paused sound, and the game would stay frozen after the ad.
        if (!stopped_) {
            stopped_ = true;
            timeScaleBefore_ = time().timeScale();
            pausedBefore_ = audio().paused();
        }
        time().setTimeScale(0);
        audio().setPaused(true);
    } else if ((ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") && stopped_) {
        time().setTimeScale(timeScaleBefore_);
        audio().setPaused(pausedBefore_);
        stopped_ = false;
    }
}

VORMEL_REGISTER(EventNetworkListener) {
    type.method("onNetworkEventReceived", &EventNetworkListener::onNetworkEventReceived);
}
