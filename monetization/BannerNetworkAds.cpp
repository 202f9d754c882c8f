/*
 * Creates the banner network's two ads, wires their events to the log and starts their loading.
 * start turns the configured numbers into the network's enums, then requests both ads. Callers
 * elsewhere ask IsInterstitialReady and then ShowInterstitial, and each of these can begin a new
 * request. The ads and their configuration are static, so one banner and one interstitial are
 * shared by all callers, whichever context they pass.
 */
#include "monetization/BannerNetworkAds.h"

#include "engine/context.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/world.h"

std::shared_ptr<engine::BannerView> BannerNetworkAds::bannerView;
std::shared_ptr<engine::InterstitialAd> BannerNetworkAds::interstitial;
std::string BannerNetworkAds::bannerID;
std::string BannerNetworkAds::interstitialID;
int BannerNetworkAds::bannerSize = 0;
int BannerNetworkAds::bannerPosition = 0;
engine::BannerNetworkSize BannerNetworkAds::adSize = engine::BannerNetworkSize::Banner;
engine::BannerNetworkPosition BannerNetworkAds::adPosition = engine::BannerNetworkPosition::Bottom;

void BannerNetworkAds::start() {
    world().dontDestroyOnLoad(&sceneObject());
    // The number is cast straight across, so both position enums must keep the same numbering. A
    // value outside 0 to 6, such as 7, leaves adPosition as it was; the size below follows the
    // same rule with 0 to 4.
    if (bannerPosition >= 0 && bannerPosition <= 6) adPosition = static_cast<engine::BannerNetworkPosition>(bannerPosition);
    if (bannerSize >= 0 && bannerSize <= 4) adSize = static_cast<engine::BannerNetworkSize>(bannerSize);
    // Must follow the conversions above, since createBanner reads adSize and adPosition at the
    // moment of the request.
    RequestBanner(context());
    RequestInterstitial(context());
}

engine::AdRequest BannerNetworkAds::createAdRequest() { return engine::AdRequest{}; }

// Without an ads service it returns early and bannerView keeps what it held, possibly null, which
// is why the hide and destroy calls test it.
void BannerNetworkAds::RequestBanner(engine::Context& context) {
    engine::Ads* ads = context.ads;
    if (!ads) return;
    // Holds a pointer to the log rather than the whole context. Each handler below copies this
    // helper, so the log has to outlive the ad's events.
    auto info = [log = &context.log](const std::string& text) { log->info(text); };
    bannerView = ads->banner().createBanner(bannerID, adSize, adPosition);
    // A reference into the ad's own events. The handlers are set before loadAd so that a result
    // arriving at once still finds them.
    engine::BannerNetworkEvents& e = bannerView->events;
    // The opened message is tied to the loaded event: a loaded banner logs both.
    e.onAdLoaded = [info] {
        info("HandleAdLoaded event received.");
        info("HandleAdOpened event received");
    };
    e.onAdFailedToLoad = [info](const std::string& message) {
        info("HandleFailedToReceiveAd event received with message: " + message);
    };
    e.onAdClosing = [info] { info("HandleAdClosing event received"); };
    e.onAdClosed = [info] { info("HandleAdClosed event received"); };
    e.onAdLeavingApplication = [info] { info("HandleAdLeftApplication event received"); };
    bannerView->loadAd(createAdRequest());
}

// Makes a new ad object on each call, and the static lets go of its share in the previous one.
void BannerNetworkAds::RequestInterstitial(engine::Context& context) {
    engine::Ads* ads = context.ads;
    if (!ads) return;
    auto info = [log = &context.log](const std::string& text) { log->info(text); };
    interstitial = ads->banner().createInterstitial(interstitialID);
    engine::BannerNetworkEvents& e = interstitial->events;
    e.onAdLoaded = [info] { info("HandleInterstitialLoaded event received."); };
    e.onAdFailedToLoad = [info](const std::string& message) {
        info("HandleInterstitialFailedToLoad event received with message: " + message);
    };
    e.onAdOpening = [info] { info("HandleInterstitialOpened event received"); };
    e.onAdClosing = [info] { info("HandleInterstitialClosing event received"); };
    e.onAdClosed = [info] { info("HandleInterstitialClosed event received"); };
    e.onAdLeavingApplication = [info] { info("HandleInterstitialLeftApplication event received"); };
    interstitial->loadAd(createAdRequest());
}

// On false a new request is already under way, so the caller can simply move on to another network
// and ask again later.
bool BannerNetworkAds::IsInterstitialReady(engine::Context& context) {
    if (interstitial && interstitial->isLoaded()) return true;
    RequestInterstitial(context);
    return false;
}

// The request after show readies the next ad. With no ad yet, the call only requests one.
void BannerNetworkAds::ShowInterstitial(engine::Context& context) {
    if (interstitial) interstitial->show();
    RequestInterstitial(context);
}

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
        BannerNetworkAds::bannerView.reset();
        BannerNetworkAds::interstitial.reset();
        BannerNetworkAds::adSize = engine::BannerNetworkSize::Banner;
        BannerNetworkAds::adPosition = engine::BannerNetworkPosition::Bottom;
    });
}
