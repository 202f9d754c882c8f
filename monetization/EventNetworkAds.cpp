/*
 * Starts the event network and turns its event texts into payments, reloads and volume changes.
 * start hands over the key, initializes and requests both kinds of ad; afterwards everything is
 * driven by onNetworkEventReceived, which uses readReward to check a reward before Data pays it.
 */
#include "monetization/EventNetworkAds.h"

#include <vector>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/store.h"
#include "engine/world.h"
#include "monetization/Data.h"

std::string EventNetworkAds::sdkKey;

void EventNetworkAds::start() {
    world().dontDestroyOnLoad(&sceneObject());
    engine::Ads* ads = this->ads();
    if (!ads) return;
    // The key is set ahead of initialize, and the load requests come after it.
    ads->event().setSdkKey(sdkKey);
    ads->event().initialize();
    ads->event().loadRewardedInterstitial();
    ads->event().setEventReceiver(name());
    ads->event().preloadInterstitial();
}

// "REWARDAPPROVEDINFO|5|Coins" splits into three fields and gives 5, while "REWARDAPPROVEDINFO|5"
// has two and is refused. On false, amount keeps the caller's value.
bool EventNetworkAds::readReward(const std::string& ev, double& amount) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        size_t bar = ev.find('|', from);
        // Empty fields are kept, so "A||B" counts as three.
        fields.push_back(ev.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    if (fields.size() < 3) return false;
    const std::string& text = fields[1];
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    // Only outer spaces are dropped: for " 12 " b is 1 and e is 2, leaving the two characters
    // "12".
    std::optional<double> number = engine::parseDecimal(std::string_view(text).substr(b, e + 1 - b));
    if (number) amount = *number;
    return number.has_value();
}

void EventNetworkAds::onNetworkEventReceived(std::string ev) {
    engine::Ads* ads = this->ads();
    // Searched for rather than compared, as the amount and currency follow in the same text.
    if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
        store().setString("a", "rewarded ad is called");
        double amount = 0;
        // The amount only decides whether the event is valid; its size does not reach the payment.
        if (!readReward(ev, amount)) return;
        Data::RewardedAdWatched(context());
        if (ads) ads->event().loadRewardedInterstitial();
    } else if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") {
        audio().setVolume(0);
    } else if (ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") {
        audio().setVolume(1);
    } else if (ev == "LOADEDINTER") {
    } else if (ev == "LOADFAILED") {
        if (ads) ads->event().loadRewardedInterstitial();
    }
}

VORMEL_REGISTER(EventNetworkAds) {
    type.staticField("sdkKey", &EventNetworkAds::sdkKey);
    type.method("onNetworkEventReceived", &EventNetworkAds::onNetworkEventReceived);
}
