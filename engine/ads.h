// The five ad networks as the game sees them, one interface per role:
//
//   location network  interstitials cached at named locations ("MainMenuStart", ...)
//   engine ads        the engine's own ad service: a default (interstitial) placement and
//                     the rewarded placement "rewardedVideo", with a result callback
//   event network     interstitials, a rewarded interstitial and a banner; it reports by
//                     event texts handed to the components of a named scene object that
//                     are EventNetworkReceivers
//   video network     videos by placement identifier; started and finished events
//   banner network    a banner view and interstitials by unit identifier
//
// Every event and callback arrives on the main thread between frames, after the request
// that caused it has returned. Listeners must stay alive while subscribed (subscribe in
// onEnable, unsubscribe in onDisable). A component's ads() is null where a game runs
// without ad networks; components then pass every ad over.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect.h"

namespace engine {

enum class AdRole { Location, Engine, Event, Video, Banner };
// "location", "engine", "event", "video", "banner".
const char* adRoleName(AdRole role);

// The outcome of a rewarded video of the engine ad service.
enum class ShowResult { Failed, Skipped, Finished };
const char* showResultName(ShowResult result);

// In scenes and scenarios a result is its name: "failed", "skipped" or "finished".
template <>
struct Codec<ShowResult> {
    static std::string kind() { return "ad result (\"failed\", \"skipped\", \"finished\")"; }
    static std::string read(ShowResult& out, const Value& v, Resolver&) {
        if (v.isText())
            for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
                if (v.asText() == showResultName(r)) {
                    out = r;
                    return "";
                }
        return "expected " + kind();
    }
    static Value write(const ShowResult& r) { return Value(showResultName(r)); }
};

// ---------------------------------------------------------------- location network

class LocationNetworkListener {
public:
    virtual ~LocationNetworkListener() = default;
    // Questions the network asks before it shows something; yes unless answered otherwise.
    virtual bool shouldDisplayInterstitial(const std::string& /*location*/) { return true; }
    virtual bool shouldDisplayRewardedVideo(const std::string& /*location*/) { return true; }
    virtual bool shouldDisplayMoreApps(const std::string& /*location*/) { return true; }
    virtual void didCacheInterstitial(const std::string& /*location*/) {}
    virtual void didFailToLoadInterstitial(const std::string& /*location*/, const std::string& /*error*/) {}
    virtual void didDisplayInterstitial(const std::string& /*location*/) {}
    virtual void didDismissInterstitial(const std::string& /*location*/) {}
    virtual void didCloseInterstitial(const std::string& /*location*/) {}
    virtual void didCompleteRewardedVideo(const std::string& /*location*/, int /*reward*/) {}
};

class LocationNetwork {
public:
    virtual ~LocationNetwork() = default;
    virtual bool hasInterstitial(const std::string& location) = 0;
    virtual void cacheInterstitial(const std::string& location) = 0;
    // Shows the interstitial cached at the location (nothing when none is cached).
    virtual void showInterstitial(const std::string& location) = 0;
    virtual void addListener(LocationNetworkListener* listener) = 0;
    virtual void removeListener(LocationNetworkListener* listener) = 0;
};

// ---------------------------------------------------------------- engine ad service

class EngineAds {
public:
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    virtual ~EngineAds() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // "" is the default placement.
    virtual bool isReady(const std::string& placement = "") = 0;
    // Shows a placement; `result` (optional) is called once with its outcome.
    virtual void show(const std::string& placement = "", std::function<void(ShowResult)> result = {}) = 0;
};

// ---------------------------------------------------------------- event network

enum class BannerHorizontal { Left, Center, Right };
enum class BannerVertical { Top, Center, Bottom };

// A component that takes the event network's texts (its object named as the receiver).
class EventNetworkReceiver {
public:
    virtual ~EventNetworkReceiver() = default;
    virtual void onNetworkEventReceived(std::string ev) = 0;
};

class EventNetwork {
public:
    virtual ~EventNetwork() = default;
    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initialize() = 0;
    // The scene object (by name) whose components receive the event texts.
    virtual void setEventReceiver(const std::string& objectName) = 0;
    virtual void preloadInterstitial() = 0;
    virtual bool hasPreloadedInterstitial() = 0;
    virtual void showPreloadedInterstitial() = 0;
    virtual void loadRewardedInterstitial() = 0;
    virtual bool isRewardedInterstitialReady() = 0;
    virtual void showRewardedInterstitial() = 0;
    virtual void showBanner(BannerHorizontal h, BannerVertical v) = 0;
    virtual void hideBanner() = 0;
};

// ---------------------------------------------------------------- video network

struct VideoFinishedArgs {
    bool isCompletedView = false;
    double watchedSeconds = 0;
};

class VideoNetworkListener {
public:
    virtual ~VideoNetworkListener() = default;
    virtual void onInitializeEvent() {}
    virtual void onAdStartedEvent(const std::string& /*placementId*/) {}
    virtual void onAdFinishedEvent(const std::string& /*placementId*/, const VideoFinishedArgs& /*args*/) {}
};

class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;
    virtual void initialize(const std::string& appKey, const std::vector<std::string>& placementIds) = 0;
    virtual bool isAdAvailable(const std::string& placementId) = 0;
    virtual void playAd(const std::string& placementId) = 0;
    virtual void addListener(VideoNetworkListener* listener) = 0;
    virtual void removeListener(VideoNetworkListener* listener) = 0;
};

// ---------------------------------------------------------------- banner network

enum class BannerNetworkPosition { Bottom, Top, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class BannerNetworkSize { Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard };

// A request for an ad: no keywords, no test devices and no targeting unless set.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
};

// The events of a banner view or an interstitial; unset ones are not called.
struct BannerNetworkEvents {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosing;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    BannerNetworkEvents events;
    // Loads an ad; the view goes on screen once it has loaded.
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    BannerNetworkEvents events;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class BannerNetwork {
public:
    virtual ~BannerNetwork() = default;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerNetworkSize size,
                                                     BannerNetworkPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
};

// ---------------------------------------------------------------- the ad service

// What a full-screen ad on screen is.
struct AdOnScreen {
    AdRole role = AdRole::Location;
    std::string placement;  // location, placement or unit identifier
    bool rewarded = false;  // finishes by itself after its length; closing it early skips it
    double length = 0;      // seconds
    double elapsed = 0;     // seconds of real time on screen
};

class Ads {
public:
    virtual ~Ads() = default;
    virtual LocationNetwork& location() = 0;
    virtual EngineAds& engineAds() = 0;
    virtual EventNetwork& event() = 0;
    virtual VideoNetwork& video() = 0;
    virtual BannerNetwork& banner() = 0;
    // A deployment identifier of a network, "role.name" ("banner.bannerUnitId",
    // "video.appKey"): from the deployment settings, else the network's test identifier.
    virtual std::string identifier(const std::string& key) const = 0;
    // The full-screen ad on screen, if any.
    virtual std::optional<AdOnScreen> onScreen() const = 0;
};

}  // namespace engine
