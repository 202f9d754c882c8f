/*
 * Turns button presses into requests to the ad networks and the engine ad service, and pays for
 * finished videos. Showing an ad pays nothing by itself: the engine ad service reports to a
 * callback that ends in PayThroughRewardStep, while the other networks report through their own
 * events. The callbacks and the shared statics hold a context rather than a component, so they
 * still work when the screen that asked is gone; the context itself has to outlive the ad.
 */
#include "monetization/ShowAds.h"

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "monetization/AdCover.h"
#include "monetization/BannerNetworkAds.h"
#include "monetization/Data.h"
#include "monetization/VideoNetworkScript.h"

void ShowAds::start() {
    engine::Ads* a = ads();
    if (!a) return;
    // Only a location with nothing cached is requested, so starting again does not ask twice for
    // an interstitial that is already there.
    for (const char* location : {"MainMenuStart", "MainMenuEnd"})
        if (!a->location().hasInterstitial(location)) {
            log().info(std::string("Caching interstitial at ") + location);
            a->location().cacheInterstitial(location);
        }
}

void ShowAds::locationInterstitial(const char* location) {
    log().info(std::string("Showing interstitial at ") + location);
    engine::Ads* a = ads();
    if (a && a->location().hasInterstitial(location)) {
        a->location().showInterstitial(location);
        log().info(std::string("Interstitial shown at ") + location);
    } else {
        // This call shows nothing, but the request gives a later call for the same location an
        // interstitial to find.
        if (a) a->location().cacheInterstitial(location);
        log().info(std::string("Interstitial not available at ") + location);
    }
}

void ShowAds::ShowMainMenuStartInterstitial() { locationInterstitial("MainMenuStart"); }
void ShowAds::ShowMainMenuEndInterstitial() { locationInterstitial("MainMenuEnd"); }
void ShowAds::ShowBannerAd() { BannerNetworkAds::RequestBanner(context()); }

void ShowAds::ShowBannerNetworkInterstitial() {
    if (BannerNetworkAds::IsInterstitialReady(context())) BannerNetworkAds::ShowInterstitial(context());
}

void ShowAds::HideBannerAd() { BannerNetworkAds::HideBanner(); }
void ShowAds::DestroyBannerAd() { BannerNetworkAds::DestroyBanner(); }

void ShowAds::ShowEventNetworkInterstitial() {
    if (engine::Ads* a = ads(); a && a->event().hasPreloadedInterstitial()) a->event().showPreloadedInterstitial();
}

// Both objects are optional. Once hidden they stay so until EnableSimple or EnableRewarded runs;
// ShowEngineInterstitial also brings back `simple`.
void ShowAds::hideButtons() {
    if (rewarded) rewarded->setActive(false);
    if (simple) simple->setActive(false);
}

void ShowAds::ShowEventNetworkRewarded() {
    // Hiding comes before the readiness test, so the objects disappear even when no ad can be
    // shown.
    hideButtons();
    if (engine::Ads* a = ads(); a && a->event().isRewardedInterstitialReady()) a->event().showRewardedInterstitial();
}

void ShowAds::ShowEventNetworkBanner() {
    if (engine::Ads* a = ads()) a->event().showBanner(engine::BannerHorizontal::Center, engine::BannerVertical::Bottom);
}

void ShowAds::HideEventNetworkBanner() {
    if (engine::Ads* a = ads()) a->event().hideBanner();
}

void ShowAds::DestroyEventNetworkBanner() {}

void ShowAds::ShowVideoNetworkAd() {
    hideButtons();
    engine::Ads* a = ads();
    // Leaving here keeps time and sound running when there is no video; stopped without one, they
    // would have no finished event to set them going again.
    if (!a || !a->video().isAdAvailable(VideoNetworkScript::videoPlacementID)) return;
    a->video().playAd(VideoNetworkScript::videoPlacementID);
    AdCover::stopUntilItEnds(time(), audio());  // the video network's finished event sets them going
}

void ShowAds::ShowVideoNetworkRewarded() {
    hideButtons();
    engine::Ads* a = ads();
    if (!a || !a->video().isAdAvailable(VideoNetworkScript::videoPlacementID)) return;
    a->video().playAd(VideoNetworkScript::videoPlacementID);
    // ShowVideoNetworkAd plays the same placement, so the placement cannot tell a rewarded video
    // from a plain one; this flag does. It is set only after the availability test, so a request
    // that finds no video leaves no mark.
    VideoNetworkScript::rewardedAd = true;
    AdCover::stopUntilItEnds(time(), audio());
}

void ShowAds::ShowEngineInterstitial() {
    hideButtons();
    engine::Ads* a = ads();
    if (!a || !a->engineAds().isReady()) return;
    // Only `simple` comes back, and only when an interstitial is about to show; if none is ready,
    // both objects stay hidden.
    if (simple) simple->setActive(true);
    a->engineAds().show();
}

void ShowAds::ShowEngineRewardedAd() {
    hideButtons();
    engine::Ads* a = ads();
    if (!a || !a->engineAds().isReady(engine::EngineAds::kRewardedPlacement)) return;
    a->engineAds().show(engine::EngineAds::kRewardedPlacement,
                        [&context = context()](engine::ShowResult r) { PayThroughRewardStep(context, r); });
}

// Tries the services in a fixed order and stops at the first one that is ready. `result` is used
// only when the answer is Engine; for Event and Video it is dropped, and the reward comes through
// those networks' own events. Nothing means that no video started, so a caller that noted a
// pending reward must clear it, as StoreSelection::requestVideo does.
ShowAds::Served ShowAds::RewardedChain(engine::Context& context, std::function<void(engine::ShowResult)> result, bool stopTime) {
    engine::Ads* a = context.ads;
    if (!a) return Served::Nothing;
    if (a->engineAds().isReady(engine::EngineAds::kRewardedPlacement)) {
        // Moving `result` is possible because this branch returns at once and the later branches
        // do not need it.
        a->engineAds().show(engine::EngineAds::kRewardedPlacement, std::move(result));
        return Served::Engine;
    }
    if (a->event().isRewardedInterstitialReady()) {
        a->event().showRewardedInterstitial();
        return Served::Event;
    }
    if (a->video().isAdAvailable(VideoNetworkScript::videoPlacementID)) {
        a->video().playAd(VideoNetworkScript::videoPlacementID);
        // Marked only on this branch: the finished event of the video network has no callback from
        // here to tell it that the video earns a reward.
        VideoNetworkScript::rewardedAd = true;
        if (stopTime) context.time.setTimeScale(0);
        context.audio->setVolume(0);
        return Served::Video;
    }
    return Served::Nothing;
}

// Only Finished pays; Skipped and Failed just leave a log line. `rewardFirst` is tested twice with
// opposite sense, so exactly one of the two calls runs and a finished video reaches the reward
// step once, before or after the log line.
void ShowAds::PayThroughRewardStep(engine::Context& context, engine::ShowResult result, bool rewardFirst) {
    engine::Log& log = context.log;
    switch (result) {
        case engine::ShowResult::Finished:
            if (rewardFirst) Data::RewardedAdWatched(context);
            log.info("The ad was successfully shown.");
            if (!rewardFirst) Data::RewardedAdWatched(context);
            break;
        case engine::ShowResult::Skipped: log.info("The ad was skipped before reaching the end."); break;
        case engine::ShowResult::Failed: log.error("The ad failed to be shown."); break;
    }
}

void ShowAds::ShowRewardedAd() {
    // Passing true stops game time too if the chain falls through to the video network.
    RewardedChain(
        context(), [&context = context()](engine::ShowResult r) { PayThroughRewardStep(context, r); }, true);
}

void ShowAds::HandleShowResult(engine::ShowResult result) { PayThroughRewardStep(context(), result); }

void ShowAds::EnableSimple() {
    if (simple) simple->setActive(true);
}

void ShowAds::EnableRewarded() {
    if (rewarded) rewarded->setActive(true);
}

VORMEL_REGISTER(ShowAds) {
    type.field("simple", &ShowAds::simple);
    type.field("rewarded", &ShowAds::rewarded);
    type.method("ShowMainMenuStartInterstitial", &ShowAds::ShowMainMenuStartInterstitial);
    type.method("ShowMainMenuEndInterstitial", &ShowAds::ShowMainMenuEndInterstitial);
    type.method("ShowBannerAd", &ShowAds::ShowBannerAd);
    type.method("ShowBannerNetworkInterstitial", &ShowAds::ShowBannerNetworkInterstitial);
    type.method("HideBannerAd", &ShowAds::HideBannerAd);
    type.method("DestroyBannerAd", &ShowAds::DestroyBannerAd);
    type.method("ShowEventNetworkInterstitial", &ShowAds::ShowEventNetworkInterstitial);
    type.method("ShowEventNetworkRewarded", &ShowAds::ShowEventNetworkRewarded);
    type.method("ShowEventNetworkBanner", &ShowAds::ShowEventNetworkBanner);
    type.method("HideEventNetworkBanner", &ShowAds::HideEventNetworkBanner);
    type.method("DestroyEventNetworkBanner", &ShowAds::DestroyEventNetworkBanner);
    type.method("ShowVideoNetworkAd", &ShowAds::ShowVideoNetworkAd);
    type.method("ShowVideoNetworkRewarded", &ShowAds::ShowVideoNetworkRewarded);
    type.method("ShowEngineInterstitial", &ShowAds::ShowEngineInterstitial);
    type.method("ShowEngineRewardedAd", &ShowAds::ShowEngineRewardedAd);
    type.method("ShowRewardedAd", &ShowAds::ShowRewardedAd);
    type.method("HandleShowResult", &ShowAds::HandleShowResult);
    type.method("EnableSimple", &ShowAds::EnableSimple);
    type.method("EnableRewarded", &ShowAds::EnableRewarded);
}
