/*
 * Records each event text, then lets a single AdCover follow the ad, so display and video events
 * work on the same saved state.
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
        // If both starting events arrive for one ad, the second keeps the state saved by the
        // first.
        cover_.stop(time(), audio());
    } else if (ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") {
        cover_.restore(time(), audio());
    }
}

VORMEL_REGISTER(EventNetworkListener) { type.method("onNetworkEventReceived", &EventNetworkListener::onNetworkEventReceived); }
