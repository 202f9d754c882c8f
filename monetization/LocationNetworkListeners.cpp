/*
 * Stops time and sound while an interstitial is up by saving both settings, overriding them and
 * putting them back afterwards. Calls arrive only between onEnable and onDisable, which add and
 * remove this object as the location network's listener. didDisplayInterstitial saves the state
 * under `stopped_`, and the first dismiss or close event after it hands the state back through
 * restore().
 */
#include "monetization/LocationNetworkListeners.h"

#include "engine/audio.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "monetization/ShowAds.h"

void LocationNetworkListeners::onEnable() {
    if (engine::Ads* ads = this->ads()) ads->location().addListener(this);
}

void LocationNetworkListeners::onDisable() {
    if (engine::Ads* ads = this->ads()) ads->location().removeListener(this);
}

bool LocationNetworkListeners::shouldDisplayInterstitial(const std::string& location) {
    log().info("shouldDisplayInterstitial at location " + location);
    return true;
}

bool LocationNetworkListeners::shouldDisplayRewardedVideo(const std::string& location) {
    log().info("shouldDisplayRewardedVideo at location " + location);
    return true;
}

bool LocationNetworkListeners::shouldDisplayMoreApps(const std::string& location) {
    log().info("shouldDisplayMoreApps at location " + location);
    return true;
}

void LocationNetworkListeners::didCacheInterstitial(const std::string& location) {
    log().info("didCacheInterstitial at location " + location);
}

void LocationNetworkListeners::didFailToLoadInterstitial(const std::string& location, const std::string& error) {
    log().info("didFailToLoadInterstitial: " + error + " at location " + location);
}

void LocationNetworkListeners::didDisplayInterstitial(const std::string& location) {
    log().info("didDisplayInterstitial at location " + location);
    // Saves only on the first display event. A second one before the ad is gone would otherwise
    // save time scale 0 and paused sound, and the game would stay stopped after restore().
    if (!stopped_) {
        stopped_ = true;
        timeScaleBefore_ = time().timeScale();
        pausedBefore_ = audio().paused();
    }
    time().setTimeScale(0);
    audio().setPaused(true);
}

// Time and sound as they were before the interstitial (running, unless the game was
// paused or ended under it).
void LocationNetworkListeners::restore() {
    time().setTimeScale(stopped_ ? timeScaleBefore_ : 1);
    audio().setPaused(stopped_ ? pausedBefore_ : false);
    // Cleared last, because the two lines above still read it to choose between the saved values
    // and the defaults.
    stopped_ = false;
}

void LocationNetworkListeners::didDismissInterstitial(const std::string& location) {
    log().info("didDismissInterstitial at location " + location);
    // One ad may report both a dismiss and a close. The first restores and clears `stopped_`, so
    // the second leaves alone whatever the game has set since.
    if (stopped_) restore();
}

void LocationNetworkListeners::didCloseInterstitial(const std::string& location) {
    log().info("didCloseInterstitial at location " + location);
    if (stopped_) restore();
}

void LocationNetworkListeners::didCompleteRewardedVideo(const std::string& location, int reward) {
    log().info("didCompleteRewardedVideo: reward " + engine::toText(reward) + " at location " + location);
}

VORMEL_REGISTER(LocationNetworkListeners) {}
