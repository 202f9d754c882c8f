// The location network's events while this component is enabled: the game stops (time
// and sound) while an interstitial is up and goes on when it is closed or dismissed, as
// it was before the ad: a game paused or ended under the ad stays so.
// The network's questions whether it may show something are always answered yes. Every
// event is logged with its name and location (and its error or reward).
#pragma once

#include <string>

#include "engine/ads.h"
#include "engine/component.h"
#include "monetization/AdCover.h"

class LocationNetworkListeners : public engine::Component, public engine::LocationNetworkListener {
public:
    void onEnable() override;
    void onDisable() override;

    bool shouldDisplayInterstitial(const std::string& location) override;
    bool shouldDisplayRewardedVideo(const std::string& location) override;
    bool shouldDisplayMoreApps(const std::string& location) override;
    void didCacheInterstitial(const std::string& location) override;
    void didFailToLoadInterstitial(const std::string& location, const std::string& error) override;
    void didDisplayInterstitial(const std::string& location) override;
    void didDismissInterstitial(const std::string& location) override;
    void didCloseInterstitial(const std::string& location) override;
    void didCompleteRewardedVideo(const std::string& location, int reward) override;

private:
    AdCover cover_;  // stopped while an interstitial is up
};
