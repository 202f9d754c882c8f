/*
 * Completes the ad identifiers and copies them into static fields of the network components. A
 * value set in the scene wins; an empty one is looked up by key through the ads service. This
 * happens in awake because those components read the statics in their start, which comes later.
 */
#include "monetization/AdsIds.h"

#include "engine/reflect.h"
#include "monetization/BannerNetworkAds.h"
#include "monetization/EventNetworkAds.h"
#include "monetization/ShowAds.h"
#include "monetization/Utility.h"

std::string AdsIds::appId;

namespace {

// Without an ads service an empty field stays empty, and the copying below still runs.
void orSetting(std::string& field, engine::Ads* ads, const char* key) {
    if (field.empty() && ads) field = ads->identifier(key);
}

}  // namespace

void AdsIds::awake() {
    engine::Ads* ads = this->ads();
    orSetting(locationNetworkAppId, ads, "location.appId");
    orSetting(locationNetworkAppSignature, ads, "location.appSignature");
    orSetting(bannerUnitId, ads, "banner.bannerUnitId");
    orSetting(bannerNetworkInterstitialUnitId, ads, "banner.interstitialUnitId");
    orSetting(eventNetworkSdkKey, ads, "event.sdkKey");
    orSetting(engineAdsGameId, ads, "engine.gameId");

    // Handed over as plain integers; BannerNetworkAds checks their range before turning them into
    // its enums.
    BannerNetworkAds::bannerPosition = bannerPosition;
    BannerNetworkAds::bannerSize = bannerSize;
    // Must follow the orSetting calls, or an identifier that comes from the deployment settings
    // would still be empty here.
    if (ads) ads->engineAds().initialize(engineAdsGameId, false);
    BannerNetworkAds::bannerID = bannerUnitId;
    BannerNetworkAds::interstitialID = bannerNetworkInterstitialUnitId;
    EventNetworkAds::sdkKey = eventNetworkSdkKey;
    appId = Utility::appId(context());
}

VORMEL_REGISTER(AdsIds) {
    type.field("bannerPosition", &AdsIds::bannerPosition);
    type.field("bannerSize", &AdsIds::bannerSize);
    type.field("locationNetworkAppId", &AdsIds::locationNetworkAppId);
    type.field("locationNetworkAppSignature", &AdsIds::locationNetworkAppSignature);
    type.field("bannerUnitId", &AdsIds::bannerUnitId);
    type.field("bannerNetworkInterstitialUnitId", &AdsIds::bannerNetworkInterstitialUnitId);
    type.field("eventNetworkSdkKey", &AdsIds::eventNetworkSdkKey);
    type.field("engineAdsGameId", &AdsIds::engineAdsGameId);
    type.staticField("appId", &AdsIds::appId);
}
