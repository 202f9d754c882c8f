// The five simulated ad networks behind engine::Ads: test ads served the way real
// networks serve them in development, with readiness per location, placement or unit
// taken from the deployment settings (ad_settings.h) and changeable at run time (tests,
// scenarios). Loads count real (unscaled) time; every event and callback is queued and
// delivered at the start of the next frame, on the main thread, after the request that
// caused it has returned.
//
// A full-screen test ad is a canvas of its own above the game's (sortOrder 1000): the
// network's role, the placement, a countdown and a close button. An interstitial stays
// until closed; a rewarded ad finishes after its length and counts as skipped when closed
// early. Only one full-screen ad is on screen at a time: a show while one is up fails as
// each network reports a failure. Banners are strips on a canvas of their own (sortOrder
// 900), kept across scene loads. Interstitials are held to the frequency cap of the
// settings (ad_settings.h): a show the cap refuses fails as one while another ad is up
// does, with the cap named in the log. The first session is the one that finds no
// "ads.sessions" count in the store; each session adds one.
//
// Does not: reach any real network, draw anything itself (the UI painter draws the
// canvases), know any game component (events go by registered operation name).
// Depends on the engine core and UI components.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/component.h"
#include "runtime/ads/ad_settings.h"
#include "runtime/core/world_core.h"

namespace engine {
class Context;
class Label;
}  // namespace engine

namespace runtime {

// One unit's load: idle, loading (for a while or for ever), loaded or failed.
class AdLoad {
public:
    enum class State { Idle, Loading, Loaded, Failed };
    enum class Change { None, Loaded, Failed };
    // Starts a load with a fill; "ready" loads at once and "fail" fails at once.
    Change start(const AdFill& fill);
    // A new fill for a unit already asked for: its load starts again (a loaded unit stays
    // loaded when the new fill is "ready"). A unit not asked for keeps waiting.
    Change refill(const AdFill& fill);
    Change step(double seconds);
    void consume() { state_ = State::Idle; }
    bool loaded() const { return state_ == State::Loaded; }
    bool busy() const { return state_ == State::Loading || state_ == State::Loaded; }
    bool requested() const { return state_ != State::Idle; }
    State state() const { return state_; }
    const std::string& message() const { return fill_.message; }

private:
    State state_ = State::Idle;
    AdFill fill_;
    double remaining_ = 0;
    bool forever_ = false;
};

// How a full-screen ad left the screen.
enum class AdEnd { Finished, Skipped, Closed, Failed };

class SimulatedAds;

// The close button's handler on the test ad (a runtime component, registered as
// "TestAdControl").
class TestAdControl : public engine::Component {
public:
    void Close();
};

class LocationSim;
class EngineAdsSim;
class EventNetworkSim;
class VideoNetworkSim;
class BannerNetworkSim;

class SimulatedAds : public engine::Ads, public FrameSystem {
public:
    SimulatedAds(engine::Context& context, engine::World& world, AdSettings settings);
    ~SimulatedAds() override;

    // engine::Ads
    engine::LocationNetwork& location() override;
    engine::EngineAds& engineAds() override;
    engine::EventNetwork& event() override;
    engine::VideoNetwork& video() override;
    engine::BannerNetwork& banner() override;
    std::string identifier(const std::string& key) const override { return settings_.identifier(key); }
    std::optional<engine::AdOnScreen> onScreen() const override;

    // engine::FrameSystem: events are delivered, loads and the ad on screen advance.
    void beginFrame() override;

    // ---- control (tests, scenarios): what the networks will serve and what the player does.
    // A new fill for a unit ("*" for all of a network's units); units already asked for load again.
    void setFill(engine::AdRole role, const std::string& unit, const AdFill& fill);
    // Every unit of every network "none" (scenario runs start so: ads only where asked for).
    void serveNothing();
    // A new frequency cap (scenario runs and tests start with none).
    void setFrequencyCap(const FrequencyCap& cap) { settings_.cap = cap; }
    // The ad on screen watched to the end, closed (early: a rewarded one is skipped),
    // skipped, or failing. False when no ad is on screen.
    bool finishAd();
    bool closeAd();
    bool skipAd();
    bool failAd();
    // An event text as the event network would send it to its receiver.
    void sendEventText(const std::string& text);
    // The banner strips on screen ("banner network: test-banner-unit", ...).
    std::vector<std::string> bannersShown() const;

    // ---- the networks' side
    const AdSettings& settings() const { return settings_; }
    engine::Context& context() { return context_; }
    engine::World& world() { return world_; }
    engine::Log& log();
    // Queues an event for the start of the next frame.
    void post(std::function<void()> event);
    // Puts a full-screen ad on screen; false (nothing shown) when one is up already or the
    // frequency cap holds an interstitial back. `refusal()` tells why.
    bool present(engine::AdOnScreen ad, std::function<void(AdEnd)> onEnd);
    const std::string& refusal() const { return refusal_; }
    // Banner strips by owner key: shown (made when new), hidden, removed.
    void showStrip(const std::string& key, const std::string& text, engine::BannerNetworkSize size,
                   engine::BannerNetworkPosition position);
    void hideStrip(const std::string& key);
    void removeStrip(const std::string& key);

private:
    struct Screen;
    struct Strip;
    void endAd(AdEnd how);
    void updateCountdown();
    // Why the cap holds an interstitial of this network back now, or "".
    std::string capped(engine::AdRole role);

    engine::Context& context_;
    engine::World& world_;
    AdSettings settings_;
    std::vector<std::function<void()>> queue_;
    std::unique_ptr<Screen> screen_;
    std::string refusal_;
    double sessionTime_ = 0;                             // real seconds since start
    double lastInterstitial_[5] = {-1, -1, -1, -1, -1};  // session time of each network's last, -1 none
    int firstSession_ = -1;                              // -1 not read from the store yet
    std::vector<std::unique_ptr<Strip>> strips_;
    std::unique_ptr<LocationSim> location_;
    std::unique_ptr<EngineAdsSim> engine_;
    std::unique_ptr<EventNetworkSim> event_;
    std::unique_ptr<VideoNetworkSim> video_;
    std::unique_ptr<BannerNetworkSim> banner_;
};

}  // namespace runtime
