// The event network: started from this object (kept across scene loads), which also
// receives the network's event texts. A reward event ("REWARDAPPROVEDINFO|amount|
// currency") pays through the reward step and loads the next rewarded interstitial; the
// display and hide events mute and unmute the game; a failed load asks for a rewarded
// interstitial again. Each reward event leaves the trace "rewarded ad is called" under
// the store key "a".
#pragma once

#include <string>

#include "engine/ads.h"
#include "engine/component.h"

class EventNetworkAds : public engine::Component, public engine::EventNetworkReceiver {
public:
    static std::string sdkKey;  // given by AdsIds

    void start() override;
    void onNetworkEventReceived(std::string ev) override;

    // The amount of a reward event: its second "|" field as a decimal number, with a
    // third field after it. False for a text that lacks either or whose amount is not a number.
    static bool readReward(const std::string& ev, double& amount);
};
