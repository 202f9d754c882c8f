// The banner network's banner and interstitial. Its object is kept across scene loads;
// when it starts it puts the banner up (at the position and size AdsIds gave) and loads
// the first interstitial. The interstitial is always loading or loaded: it is requested
// at start, after every show, and whenever IsInterstitialReady finds it not loaded.
// Every network event is only logged, on the log of the context that made the request
// (the statics take the calling component's context).
#pragma once

#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/component.h"

class BannerNetworkAds : public engine::Component {
public:
    static std::shared_ptr<engine::BannerView> bannerView;
    static std::shared_ptr<engine::InterstitialAd> interstitial;
    static std::string bannerID;  // unit identifiers, given by AdsIds
    static std::string interstitialID;
    static int bannerSize;      // an AdsIds::BannerSize value; default Banner
    static int bannerPosition;  // an AdsIds::BannerPosition value; default Bottom
    static engine::BannerNetworkSize adSize;
    static engine::BannerNetworkPosition adPosition;

    void start() override;

    static void RequestBanner(engine::Context& context);
    static void RequestInterstitial(engine::Context& context);
    static engine::AdRequest createAdRequest();
    static bool IsInterstitialReady(engine::Context& context);
    static void ShowInterstitial(engine::Context& context);
    static void HideBanner();
    static void DestroyBanner();
};
