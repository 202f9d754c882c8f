/*
 * Logs the location network's callbacks and holds the game still while one of its interstitials is
 * up. The component is registered as a listener between onEnable and onDisable. Display stops time
 * and sound through cover_, and dismissal or closing puts them back; the other callbacks leave the
 * game state alone.
 */
#include "monetization/LocationNetworkListeners.h"

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"

void LocationNetworkListeners::onEnable() {
    if (engine::Ads* ads = this->ads()) ads->location().addListener(this);
}

// Pairs with onEnable, so the network does not keep calling a component that is disabled.
void LocationNetworkListeners::onDisable() {
    if (engine::Ads* ads = this->ads()) ads->location().removeListener(this);
}

// The returned true lets the network go ahead; this and the two questions below never hold an ad
// back.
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
    cover_.stop(time(), audio());
}

// Dismissal and closing may both be reported for one ad. The first restores the game and the
// second finds the cover no longer stopped, so it changes nothing, even if the game was paused in
// between.
void LocationNetworkListeners::didDismissInterstitial(const std::string& location) {
    log().info("didDismissInterstitial at location " + location);
    cover_.restore(time(), audio());
}

void LocationNetworkListeners::didCloseInterstitial(const std::string& location) {
    log().info("didCloseInterstitial at location " + location);
    cover_.restore(time(), audio());
}

// The reward is only logged; no coins are paid from this callback.
void LocationNetworkListeners::didCompleteRewardedVideo(const std::string& location, int reward) {
    log().info("didCompleteRewardedVideo: reward " + engine::toText(reward) + " at location " + location);
}

VORMEL_REGISTER(LocationNetworkListeners) {}
