// The ad networks' identifiers and the banner's place, handed to the networks' components
// when this component is created (before any component of its scene starts). An
// identifier the scene leaves empty comes from the deployment settings. It also builds
// `appId`, the store's app-details link of this game.
#pragma once

#include <string>

#include "engine/component.h"

class AdsIds : public engine::Component {
public:
    enum BannerPosition { Bottom = 0, Top = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
    enum BannerSize { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4 };

    int bannerPosition = Bottom;  // a BannerPosition
    int bannerSize = Banner;      // a BannerSize
    // The location network reads these from its own settings; nothing at run time uses them.
    std::string locationNetworkAppId;
    std::string locationNetworkAppSignature;
    std::string bannerUnitId;
    std::string bannerNetworkInterstitialUnitId;
    std::string eventNetworkSdkKey;
    std::string engineAdsGameId;
    static std::string appId;  // the app-details link followed by the application identifier

    void awake() override;
};
