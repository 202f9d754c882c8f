// The ad facade for buttons: each operation asks one network for one kind of ad, and
// ShowRewardedAd runs the rewarded-video chain (engine ad service, else the event
// network's rewarded interstitial, else the video network).
//
// The chain itself (RewardedChain) is shared by every screen that offers a rewarded
// video; each screen passes its own result callback for the engine ad service and says
// whether the video network's video stops game time. A finished video pays later through
// Data::RewardedAdWatched (the event network's reward event, the video network's
// finished event, or the result callback). The statics work on the context they are
// given: the calling component's.
#pragma once

#include <functional>

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/object.h"

class ShowAds : public engine::Component {
public:
    engine::SceneObject* simple = nullptr;    // hidden while a video handler starts a video
    engine::SceneObject* rewarded = nullptr;  // likewise

    void start() override;

    void ShowMainMenuStartInterstitial();
    void ShowMainMenuEndInterstitial();
    void ShowBannerAd();
    void ShowBannerNetworkInterstitial();
    void HideBannerAd();
    void DestroyBannerAd();
    void ShowEventNetworkInterstitial();
    void ShowEventNetworkRewarded();
    void ShowEventNetworkBanner();
    void HideEventNetworkBanner();
    void DestroyEventNetworkBanner();
    void ShowVideoNetworkAd();
    void ShowVideoNetworkRewarded();
    void ShowEngineInterstitial();
    void ShowEngineRewardedAd();
    void ShowRewardedAd();
    void HandleShowResult(engine::ShowResult result);
    void EnableSimple();
    void EnableRewarded();

    // ---- shared by the screens' copies of the chain
    enum class Served { Nothing, Engine, Event, Video };
    // Engine "rewardedVideo" with `result`, else the event network's rewarded
    // interstitial, else the video network's video for VideoNetworkScript::videoPlacementID
    // (marked rewarded, volume 0, and time scale 0 when `stopTime`), on `context`'s ads.
    static Served RewardedChain(engine::Context& context, std::function<void(engine::ShowResult)> result, bool stopTime);
    // The logs of an engine result, calling the reward step when it finished: after the
    // success line, or before it with `rewardFirst`.
    static void PayThroughRewardStep(engine::Context& context, engine::ShowResult result, bool rewardFirst = false);

private:
    void locationInterstitial(const char* location);
    void hideButtons();
};
