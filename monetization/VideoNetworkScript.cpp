/*
 * Feeds the ad service's video network and acts on its events: start hands over the identifiers,
 * onEnable and onDisable add and remove this object as listener, and the finish event pays and
 * restores the game. The identifiers and the rewarded flag are static, so all instances share
 * them, and an identifier that is already set is kept over the deployment setting. Without an ad
 * service these steps do nothing.
 */
#include "monetization/VideoNetworkScript.h"

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/world.h"
#include "monetization/Data.h"

std::string VideoNetworkScript::key;
std::string VideoNetworkScript::videoPlacementID;
bool VideoNetworkScript::rewardedAd = false;

void VideoNetworkScript::start() {
    world().dontDestroyOnLoad(&sceneObject());
    engine::Ads* ads = this->ads();
    if (!ads) return;
    // Deployment settings, read when the network starts.
    if (key.empty()) key = ads->identifier("video.appKey");
    if (videoPlacementID.empty()) videoPlacementID = ads->identifier("video.placementId");
    ads->video().initialize(key, {videoPlacementID});
}

void VideoNetworkScript::onEnable() {
    if (engine::Ads* ads = this->ads()) ads->video().addListener(this);
}

void VideoNetworkScript::onDisable() {
    if (engine::Ads* ads = this->ads()) ads->video().removeListener(this);
}

void VideoNetworkScript::onInitializeEvent() { log().info("onInitializeEvent"); }

void VideoNetworkScript::onAdStartedEvent(const std::string&) { log().info("onAdStartedEvent"); }

void VideoNetworkScript::onAdFinishedEvent(const std::string&, const engine::VideoFinishedArgs& args) {
    if (args.isCompletedView && rewardedAd) Data::RewardedAdWatched(context());
    // Cleared only after the check above has read it. A later video that finishes without the flag
    // being set again pays nothing.
    rewardedAd = false;
    time().setTimeScale(1);
    audio().setVolume(1);
    // The facade's video handlers pause the sound; a finished video lets it play again.
    audio().setPaused(false);
}

VORMEL_REGISTER(VideoNetworkScript) {
    type.staticField("key", &VideoNetworkScript::key);
    type.staticField("videoPlacementID", &VideoNetworkScript::videoPlacementID);
    type.staticField("rewardedAd", &VideoNetworkScript::rewardedAd);
}
