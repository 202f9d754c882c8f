/*
 * Holds one banner and one interstitial in static shared pointers, so other components can use
 * them without an instance. start turns the integers from AdsIds into the network's enums and then
 * requests both ads. A request creates the ad object, attaches the logging callbacks and begins
 * loading; without a running ads service it does nothing. InterstitialPlacement asks
 * IsInterstitialReady first and calls ShowInterstitial only on true.
 */
#include "monetization/BannerNetworkAds.h"

#include "engine/context.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "monetization/ShowAds.h"

std::shared_ptr<engine::BannerView> BannerNetworkAds::bannerView;
std::shared_ptr<engine::InterstitialAd> BannerNetworkAds::interstitial;
std::string BannerNetworkAds::bannerID;
std::string BannerNetworkAds::interstitialID;
int BannerNetworkAds::bannerSize = 0;
int BannerNetworkAds::bannerPosition = 0;
engine::BannerNetworkSize BannerNetworkAds::adSize = engine::BannerNetworkSize::Banner;
engine::BannerNetworkPosition BannerNetworkAds::adPosition = engine::BannerNetworkPosition::Bottom;

namespace {

// The callbacks run without a component at hand, so the log is taken from the current context.
void info(const std::string& text) { engine::Context::current().log.info(text); }

}  // namespace

void BannerNetworkAds::start() {
    world().dontDestroyOnLoad(&sceneObject());
    // A value outside 0 to 6 is ignored and adPosition keeps what it had, Bottom by default. The
    // cast needs the network's enum to use the same numbers as AdsIds::BannerPosition; the size
    // below follows the same rule with 0 to 4.
    if (bannerPosition >= 0 && bannerPosition <= 6) adPosition = static_cast<engine::BannerNetworkPosition>(bannerPosition);
    if (bannerSize >= 0 && bannerSize <= 4) adSize = static_cast<engine::BannerNetworkSize>(bannerSize);
    // Comes after the conversions, since the banner is created with adSize and adPosition as they
    // are at that moment.
    RequestBanner();
    RequestInterstitial();
}

engine::AdRequest BannerNetworkAds::createAdRequest() { return engine::AdRequest{}; }

void BannerNetworkAds::RequestBanner() {
    engine::Ads* ads = ShowAds::runningAds();
    if (!ads) return;
    bannerView = ads->banner().createBanner(bannerID, adSize, adPosition);
    // The callbacks are attached before loadAd, so no event of the load can arrive without a
    // handler.
    engine::BannerNetworkEvents& e = bannerView->events;
    // The opened message is tied to the loaded event: a loaded banner logs both.
    e.onAdLoaded = [] {
        info("HandleAdLoaded event received.");
        info("HandleAdOpened event received");
    };
    e.onAdFailedToLoad = [](const std::string& message) {
        info("HandleFailedToReceiveAd event received with message: " + message);
    };
    e.onAdClosing = [] { info("HandleAdClosing event received"); };
    e.onAdClosed = [] { info("HandleAdClosed event received"); };
    e.onAdLeavingApplication = [] { info("HandleAdLeftApplication event received"); };
    bannerView->loadAd(createAdRequest());
}

void BannerNetworkAds::RequestInterstitial() {
    engine::Ads* ads = ShowAds::runningAds();
    if (!ads) return;
    interstitial = ads->banner().createInterstitial(interstitialID);
    engine::BannerNetworkEvents& e = interstitial->events;
    e.onAdLoaded = [] { info("HandleInterstitialLoaded event received."); };
    e.onAdFailedToLoad = [](const std::string& message) {
        info("HandleInterstitialFailedToLoad event received with message: " + message);
    };
    e.onAdOpening = [] { info("HandleInterstitialOpened event received"); };
    e.onAdClosing = [] { info("HandleInterstitialClosing event received"); };
    e.onAdClosed = [] { info("HandleInterstitialClosed event received"); };
    e.onAdLeavingApplication = [] { info("HandleInterstitialLeftApplication event received"); };
    interstitial->loadAd(createAdRequest());
}

// A false answer has a side effect: it also starts a new request, so a caller that gets false can
// simply ask again at a later placement.
bool BannerNetworkAds::IsInterstitialReady() {
    if (interstitial && interstitial->isLoaded()) return true;
    RequestInterstitial();
    return false;
}

// Requests the next interstitial right after showing, which gives it the time until the next
// placement to load. With no interstitial yet, the call only makes the request.
void BannerNetworkAds::ShowInterstitial() {
    if (interstitial) interstitial->show();
    RequestInterstitial();
}

// Only hides the view; the pointer keeps it, while DestroyBanner below calls the view's own
// destroy.
void BannerNetworkAds::HideBanner() {
    if (bannerView) bannerView->hide();
}

void BannerNetworkAds::DestroyBanner() {
    if (bannerView) bannerView->destroy();
}

VORMEL_REGISTER(BannerNetworkAds) {
    type.staticField("bannerID", &BannerNetworkAds::bannerID);
    type.staticField("interstitialID", &BannerNetworkAds::interstitialID);
    type.staticField("bannerSize", &BannerNetworkAds::bannerSize);
    type.staticField("bannerPosition", &BannerNetworkAds::bannerPosition);
    // The network's objects belong to the run of the application that made them.
    engine::Registry::instance().addResetHook([] {
        // These four are not registered as static fields above, so the hook puts them back to
        // their initial values itself. Dropping the pointers keeps a new run from using ads made
        // in the previous one.
        BannerNetworkAds::bannerView.reset();
        BannerNetworkAds::interstitial.reset();
        BannerNetworkAds::adSize = engine::BannerNetworkSize::Banner;
        BannerNetworkAds::adPosition = engine::BannerNetworkPosition::Bottom;
    });
}
