// The five simulated networks' classes (simulated_ads.h describes how they behave).
// Each keeps its units' loads, advances them in step() and answers refill() when a test
// changes a fill. Internal to runtime/ads.
// Depends on the engine's ad interface (engine/ads.h) and the simulated ads only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "runtime/ads/simulated_ads.h"

namespace runtime {

// Ad network interfaces of the engine are implemented here without a real network, on top of one
// SimulatedAds that is held by reference and so has to outlive these objects. Time comes in
// through step(), and the game's calls come in through the overridden methods. Results go out by
// different routes: through subscribed listeners, through a callback handed over with each show,
// or as event texts for a named receiver. The banner network differs in that it hands out shared
// objects and tracks those instead of a map of loads.
class LocationSim : public engine::LocationNetwork {
public:
    explicit LocationSim(SimulatedAds& ads) : ads_(ads) {}
    bool hasInterstitial(const std::string& location) override;
    void cacheInterstitial(const std::string& location) override;
    void showInterstitial(const std::string& location) override;
    void addListener(engine::LocationNetworkListener* listener) override;
    void removeListener(engine::LocationNetworkListener* listener) override;
    void step(double seconds);
    void refill(const std::string& unit);

private:
    void report(const std::string& location, AdLoad::Change change);
    template <class F>
    void tell(F f);  // calls f on every listener subscribed at delivery time
    SimulatedAds& ads_;
    // A map keeps the address of an AdLoad valid while other locations are added, which a vector
    // would not.
    std::map<std::string, AdLoad> loads_;
    // The pointers carry no ownership, so a listener has to be removed before it is destroyed, or
    // a dangling address stays in the list.
    std::vector<engine::LocationNetworkListener*> listeners_;
};

class EngineAdsSim : public engine::EngineAds {
public:
    explicit EngineAdsSim(SimulatedAds& ads) : ads_(ads) {}
    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool isReady(const std::string& placement) override;
    void show(const std::string& placement, std::function<void(engine::ShowResult)> result) override;
    void step(double seconds);
    void refill(const std::string& unit);

private:
    // An empty placement stands for the default unit: "" gives "video", while "bonus" stays
    // "bonus". Use the result as the key into loads_, so that both spellings of the default reach
    // one load.
    static std::string unitOf(const std::string& placement) { return placement.empty() ? "video" : placement; }
    void load(const std::string& unit);
    SimulatedAds& ads_;
    bool initialized_ = false;
    std::map<std::string, AdLoad> loads_;
};

class EventNetworkSim : public engine::EventNetwork {
public:
    explicit EventNetworkSim(SimulatedAds& ads) : ads_(ads) {}
    void setSdkKey(const std::string& key) override { sdkKey_ = key; }
    void initialize() override;
    // Only stores the name, so a later call replaces the earlier receiver.
    void setEventReceiver(const std::string& objectName) override { receiver_ = objectName; }
    void preloadInterstitial() override;
    bool hasPreloadedInterstitial() override;
    void showPreloadedInterstitial() override;
    void loadRewardedInterstitial() override;
    bool isRewardedInterstitialReady() override;
    void showRewardedInterstitial() override;
    void showBanner(engine::BannerHorizontal h, engine::BannerVertical v) override;
    void hideBanner() override;
    void step(double seconds);
    void refill(const std::string& unit);
    // Queues an event text for the receiver.
    void send(const std::string& text);

private:
    void deliver(const std::string& text);
    void report(const std::string& unit, AdLoad::Change change);
    SimulatedAds& ads_;
    std::string sdkKey_;
    std::string receiver_;
    bool initialized_ = false;
    std::map<std::string, AdLoad> loads_;  // "interstitial", "rewarded"
};

class VideoNetworkSim : public engine::VideoNetwork {
public:
    explicit VideoNetworkSim(SimulatedAds& ads) : ads_(ads) {}
    void initialize(const std::string& appKey, const std::vector<std::string>& placementIds) override;
    bool isAdAvailable(const std::string& placementId) override;
    void playAd(const std::string& placementId) override;
    void addListener(engine::VideoNetworkListener* listener) override;
    void removeListener(engine::VideoNetworkListener* listener) override;
    void step(double seconds);
    void refill(const std::string& unit);

private:
    // The template has no body here, so it can be used only where its definition is visible too.
    template <class F>
    void tell(F f);
    SimulatedAds& ads_;
    bool initialized_ = false;
    std::map<std::string, AdLoad> loads_;  // by placement identifier
    std::vector<engine::VideoNetworkListener*> listeners_;
};

class BannerNetworkSim : public engine::BannerNetwork {
public:
    explicit BannerNetworkSim(SimulatedAds& ads) : ads_(ads) {}
    std::shared_ptr<engine::BannerView> createBanner(const std::string& unitId, engine::BannerNetworkSize size,
                                                     engine::BannerNetworkPosition position) override;
    std::shared_ptr<engine::InterstitialAd> createInterstitial(const std::string& unitId) override;
    void step(double seconds);
    void refill(const std::string& unit);  // "banner" or "interstitial"

    // Declared but not defined here: the vectors of weak pointers below accept incomplete types,
    // so the definitions can stay out of the header.
    struct View;
    struct Interstitial;

private:
    SimulatedAds& ads_;
    // Weak pointers leave the lifetime to whoever holds the shared pointer from createBanner(). An
    // entry can expire at any time, so it has to be locked and tested before use.
    std::vector<std::weak_ptr<View>> views_;
    std::vector<std::weak_ptr<Interstitial>> interstitials_;
    int nextView_ = 1;
};

}  // namespace runtime
