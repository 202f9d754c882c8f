// The video network: started from this object (kept across scene loads) with the
// application key and its one placement, both deployment settings. A video started as
// rewarded (`rewardedAd`) and watched to the end pays through the reward step; every
// finished video, watched or not, brings game time and volume back to 1 and lifts the
// sound pause that the facade's video handlers switch on.
#pragma once

#include <string>

#include "engine/ads.h"
#include "engine/component.h"

class VideoNetworkScript : public engine::Component, public engine::VideoNetworkListener {
public:
    static std::string key;               // the application key
    static std::string videoPlacementID;  // the one placement
    static bool rewardedAd;               // the video now playing pays when completed

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void onInitializeEvent() override;
    void onAdStartedEvent(const std::string& placementId) override;
    void onAdFinishedEvent(const std::string& placementId, const engine::VideoFinishedArgs& args) override;
};
