/*
 * Picks a network for an interstitial each time its panel is enabled. Each helper returns true
 * once it has asked its network to show an ad, so the || chains stop at the first success, and
 * their order is the priority. The two static flags are shared by all placements, so they carry
 * over from one panel to the next.
 */
#include "monetization/InterstitialPlacement.h"

#include "engine/reflect.h"
#include "monetization/BannerNetworkAds.h"
#include "monetization/ShowAds.h"

bool InterstitialPlacement::firstTimeOnMainMenu = true;
bool InterstitialPlacement::firstEnd = true;

void InterstitialPlacement::awake() {
    engine::Ads* ads = this->ads();
    if (!ads) return;
    // Locations that already hold an ad are skipped.
    for (const char* l : {"MainMenuStart", "Static", "GameLoopEnd", "MainMenuEnd"})
        if (!ads->location().hasInterstitial(l)) ads->location().cacheInterstitial(l);
}

// A miss requests an ad for this same location, so a later showing may find one; the current call
// still reports false and the chain moves on.
bool InterstitialPlacement::location(const char* name) {
    engine::Ads* ads = this->ads();
    if (!ads) return false;
    if (ads->location().hasInterstitial(name)) {
        ads->location().showInterstitial(name);
        return true;
    }
    ads->location().cacheInterstitial(name);
    return false;
}

bool InterstitialPlacement::event() {
    engine::Ads* ads = this->ads();
    if (!ads) return false;
    if (ads->event().hasPreloadedInterstitial()) {
        ads->event().showPreloadedInterstitial();
        return true;
    }
    ads->event().preloadInterstitial();
    return false;
}

bool InterstitialPlacement::banner() {
    // The failed check has itself requested a new ad, so nothing more is needed here.
    if (!BannerNetworkAds::IsInterstitialReady(context())) return false;
    BannerNetworkAds::ShowInterstitial(context());
    return true;
}

// Only asks whether an ad is ready; unlike the other helpers it requests none on a miss.
bool InterstitialPlacement::engineAds() {
    engine::Ads* ads = this->ads();
    if (!ads || !ads->engineAds().isReady()) return false;
    ads->engineAds().show();
    return true;
}

void InterstitialPlacement::onEnable() {
    switch (CallTypeName) {
        case MainMenu:
            if (firstTimeOnMainMenu) {
                // Cleared when the delayed call is scheduled, not when an ad appears, so a second
                // enabling within the delay already takes the later order.
                firstTimeOnMainMenu = false;
                invoke("MainMenuDelay", delay);
            } else {
                (void)(location("MainMenuEnd") || event() || banner() || engineAds());
            }
            break;
        case Selection: banner(); break;
        case Pause: (void)(engineAds() || event() || banner()); break;
        case GameEnd:
            // Tried outside the alternation: when it succeeds, firstEnd stays as it was. Three
            // ends in a row without a location ad try event first, then banner, then event again.
            if (location("GameLoopEnd")) break;
            if (firstEnd) {
                firstEnd = false;
                (void)(event() || banner() || engineAds());
            } else {
                firstEnd = true;
                (void)(banner() || event() || engineAds());
            }
            break;
        default: break;
    }
}

// Runs once the delay has passed and checks readiness only then, giving the caching begun in awake
// time to finish.
void InterstitialPlacement::MainMenuDelay() { (void)(location("MainMenuStart") || event() || engineAds()); }

VORMEL_REGISTER(InterstitialPlacement) {
    type.field("CallTypeName", &InterstitialPlacement::CallTypeName);
    type.field("delay", &InterstitialPlacement::delay);
    type.staticField("firstTimeOnMainMenu", &InterstitialPlacement::firstTimeOnMainMenu);
    type.staticField("firstEnd", &InterstitialPlacement::firstEnd);
    // onEnable schedules this method by its name, so the text here and in invoke must agree.
    type.method("MainMenuDelay", &InterstitialPlacement::MainMenuDelay);
}
