// The simulated networks: loads by fill, events after the request and between frames,
// the full-screen test ad's outcomes, the close button, banners.
#include <gtest/gtest.h>

#include <vector>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "runtime/input/input_queue.h"
#include "tests/runtime/ads/ads_fixture.h"

using engine::AdRole;
using runtime::AdFill;

namespace {

// Turns the callbacks of two networks into short texts in one list, so a test can compare both the
// order and the content of what arrived with a single expectation.
struct Recorder : engine::LocationNetworkListener, engine::VideoNetworkListener {
    std::vector<std::string> events;
    void didCacheInterstitial(const std::string& l) override { events.push_back("cache " + l); }
    void didFailToLoadInterstitial(const std::string& l, const std::string& e) override {
        events.push_back("fail " + l + ": " + e);
    }
    void didDisplayInterstitial(const std::string& l) override { events.push_back("display " + l); }
    void didDismissInterstitial(const std::string& l) override { events.push_back("dismiss " + l); }
    void didCloseInterstitial(const std::string& l) override { events.push_back("close " + l); }
    void onInitializeEvent() override { events.push_back("init"); }
    void onAdStartedEvent(const std::string& p) override { events.push_back("started " + p); }
    void onAdFinishedEvent(const std::string& p, const engine::VideoFinishedArgs& a) override {
        // The flag separates a video played to its end from one closed early; both arrive through
        // this same callback.
        events.push_back("finished " + p + (a.isCompletedView ? " completed" : " not completed"));
    }
};

}  // namespace

// Receives the event network's texts in a test scene.
class EventTextProbe : public engine::Component, public engine::EventNetworkReceiver {
public:
    std::vector<std::string> texts;
    void onNetworkEventReceived(std::string ev) override { texts.push_back(ev); }
};
// Registration lets the scene text create the component by its type name and makes the method
// known by name to the engine.
VORMEL_REGISTER(EventTextProbe) { type.method("onNetworkEventReceived", &EventTextProbe::onNetworkEventReceived); }

// The fixture's setup leaves the networks with nothing to serve and no cap, so a test has to give
// a fill for whatever it expects to load.
class SimulatedNetworks : public AdsFixture {};

TEST_F(SimulatedNetworks, EventsComeAfterTheRequestAtTheNextFrame) {
    Recorder r;
    engine::LocationNetwork& location = ads().location();
    location.addListener(&r);
    ready(AdRole::Location, "MainMenuStart");
    // With a Ready fill the load is complete inside this call; just the event waits for the next
    // frame.
    location.cacheInterstitial("MainMenuStart");
    EXPECT_TRUE(location.hasInterstitial("MainMenuStart"));
    EXPECT_TRUE(r.events.empty()) << "an event came inside the request";
    frames(1);
    EXPECT_EQ(r.events, std::vector<std::string>{"cache MainMenuStart"});
    location.showInterstitial("MainMenuStart");
    // The cached ad is used up by the request itself, before anything is on screen.
    EXPECT_FALSE(location.hasInterstitial("MainMenuStart"));
    EXPECT_EQ(onScreen(), "none");  // the network shows it between frames
    frames(1);
    EXPECT_EQ(onScreen(), "location:MainMenuStart");
    ASSERT_TRUE(ads().closeAd());
    frames(1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"cache MainMenuStart", "display MainMenuStart", "dismiss MainMenuStart",
                                                  "close MainMenuStart"}));
    // The network was given the address of a local object, so it has to be taken off before the
    // test returns.
    location.removeListener(&r);
}

TEST_F(SimulatedNetworks, FillsDecideReadiness) {
    Recorder r;
    engine::LocationNetwork& location = ads().location();
    location.addListener(&r);
    // The wait runs from the request. 1.9 s is 114 frames of 1/60 s, short of the 120 needed, and
    // the further 0.2 s adds 12, which makes 126.
    fill(AdRole::Location, "Static", AdFill::Kind::After, 2.0);
    fill(AdRole::Location, "GameLoopEnd", AdFill::Kind::Fail, 0, "No fill");
    location.cacheInterstitial("Static");
    location.cacheInterstitial("GameLoopEnd");
    location.cacheInterstitial("MainMenuEnd");  // "none": never loads
    seconds(1.9f);
    EXPECT_FALSE(location.hasInterstitial("Static"));
    seconds(0.2f);
    EXPECT_TRUE(location.hasInterstitial("Static"));
    EXPECT_FALSE(location.hasInterstitial("GameLoopEnd"));
    // A long wait, to tell a unit that never loads from one that is merely slow.
    seconds(30);
    EXPECT_FALSE(location.hasInterstitial("MainMenuEnd"));
    // The failure comes first although its unit was requested second, because "Static" is still
    // waiting out its 2 seconds. "MainMenuEnd" leaves no event, not even a failure.
    EXPECT_EQ(r.events, (std::vector<std::string>{"fail GameLoopEnd: No fill", "cache Static"}));
    // A new fill for a unit already asked for loads it again.
    ready(AdRole::Location, "MainMenuEnd");
    // No second cacheInterstitial and no frame are needed: setting the fill completes the earlier
    // request.
    EXPECT_TRUE(location.hasInterstitial("MainMenuEnd"));
    location.removeListener(&r);
}

TEST_F(SimulatedNetworks, EngineRewardedOutcomes) {
    // "*" stands for any placement that has no fill of its own.
    ready(AdRole::Engine, "*");
    engine::EngineAds& e = ads().engineAds();
    EXPECT_FALSE(e.isReady("rewardedVideo")) << "ready before it was started";
    e.initialize("1000001", false);
    ASSERT_TRUE(e.isReady("rewardedVideo"));
    std::vector<engine::ShowResult> results;
    auto record = [&](engine::ShowResult r) { results.push_back(r); };

    e.show("rewardedVideo", record);  // watched to its end: finished
    // Unlike the location network, this one puts its ad on screen within the call.
    EXPECT_EQ(onScreen(), "engine:rewardedVideo");
    // Just over the ad's length of 5 seconds, so it ends without being closed.
    seconds(5.1f);
    EXPECT_EQ(onScreen(), "none");
    frames(1);
    e.show("rewardedVideo", record);  // closed early: skipped
    seconds(1);
    ads().closeAd();
    frames(1);
    e.show("rewardedVideo", record);  // the network fails it
    ads().failAd();
    frames(1);
    // The placement's own fill wins over the "*" set above, so the ad is no longer ready.
    fill(AdRole::Engine, "rewardedVideo", AdFill::Kind::None);
    e.show("rewardedVideo", record);  // not ready: failed at once, nothing on screen
    EXPECT_EQ(onScreen(), "none");
    frames(1);
    // One result for each of the four shows, in the order they were made.
    EXPECT_EQ(results, (std::vector<engine::ShowResult>{engine::ShowResult::Finished, engine::ShowResult::Skipped,
                                                        engine::ShowResult::Failed, engine::ShowResult::Failed}));
}

TEST_F(SimulatedNetworks, OneFullScreenAdAtATime) {
    ready(AdRole::Engine, "*");
    ads().engineAds().initialize("g", false);
    std::vector<engine::ShowResult> results;
    // An empty placement is shown as "video", an interstitial.
    ads().engineAds().show("", [&](engine::ShowResult r) { results.push_back(r); });
    ads().engineAds().show("rewardedVideo", [&](engine::ShowResult r) { results.push_back(r); });
    EXPECT_EQ(onScreen(), "engine:video");
    frames(1);
    // The result belongs to the second show, which is refused while the first ad stays up and has
    // not reported yet.
    EXPECT_EQ(results, std::vector<engine::ShowResult>{engine::ShowResult::Failed});
    // An interstitial does not end by itself.
    seconds(20);
    EXPECT_EQ(onScreen(), "engine:video");
}

TEST_F(SimulatedNetworks, EventNetworkTextsInOrder) {
    ASSERT_TRUE(
        world().loadSceneTextNow("T", R"({"objects": [{"name": "Receiver", "components": [{"type": "EventTextProbe"}]}]})"));
    auto* probe = world().find("Receiver")->getComponent<EventTextProbe>();
    engine::EventNetwork& ev = ads().event();
    ev.loadRewardedInterstitial();  // before it is started: nothing
    // The key has to be set before the network is started.
    ev.setSdkKey("key");
    ev.initialize();
    // The receiver is given as a scene object's name, so the texts reach the probe on that object.
    ev.setEventReceiver("Receiver");
    ready(AdRole::Event, "rewarded");
    ev.loadRewardedInterstitial();
    // The failure message does not reach the receiver, which gets a plain LOADFAILED.
    fill(AdRole::Event, "interstitial", AdFill::Kind::Fail, 0, "x");
    ev.preloadInterstitial();
    ASSERT_TRUE(ev.isRewardedInterstitialReady());
    ev.showRewardedInterstitial();
    seconds(5.1f);
    frames(2);
    // The load made before the start left no text, so LOADEDREWARDED appears once. The reward text
    // carries the amount and currency, here 10 and coins, and comes after the video stops but
    // before the ad is hidden.
    EXPECT_EQ(probe->texts, (std::vector<std::string>{"LOADEDREWARDED", "LOADFAILED", "DISPLAYEDINTER", "VIDEOBEGAN",
                                                      "VIDEOSTOPPED", "REWARDAPPROVEDINFO|10|coins", "HIDDENINTER"}));
}

TEST_F(SimulatedNetworks, VideoNetworkStartedAndFinished) {
    Recorder r;
    ads().video().addListener(&r);
    ready(AdRole::Video, "*");
    // An empty key does not start the network and sends no event, which is why the final list
    // holds a single "init".
    ads().video().initialize("", {"P"});
    EXPECT_FALSE(ads().video().isAdAvailable("P")) << "started without a key";
    ads().video().initialize("key", {"P"});
    ASSERT_TRUE(ads().video().isAdAvailable("P"));
    ads().video().playAd("P");
    frames(1);
    ads().closeAd();
    frames(1);
    // Nothing asks for this load; the network fetches the next video by itself once one has ended.
    EXPECT_TRUE(ads().video().isAdAvailable("P")) << "the next video is cached";
    ads().video().playAd("P");
    seconds(5.2f);
    // The first video was closed after one frame and counts as not completed; the second ran past
    // its 5 seconds.
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"init", "started P", "finished P not completed", "started P", "finished P completed"}));
    ads().video().removeListener(&r);
}

TEST_F(SimulatedNetworks, BannerNetworkLoadsAndFails) {
    std::vector<std::string> events;
    ready(AdRole::Banner, "banner");
    auto view = ads().banner().createBanner("unit", engine::BannerNetworkSize::Banner, engine::BannerNetworkPosition::Top);
    view->events.onAdLoaded = [&] { events.push_back("banner loaded"); };
    view->loadAd({});
    // A loaded banner is shown without a call to show().
    EXPECT_EQ(ads().bannersShown().size(), 1u);
    view->hide();
    EXPECT_TRUE(ads().bannersShown().empty());
    // Hiding keeps the loaded ad, so it comes back without a second load and "banner loaded" is
    // recorded once.
    view->show();
    EXPECT_EQ(ads().bannersShown().size(), 1u);
    auto noUnit = ads().banner().createInterstitial("");
    noUnit->events.onAdFailedToLoad = [&](const std::string& m) { events.push_back("failed: " + m); };
    // The missing identifier is reported as a failed load, through the same event as a network's
    // failure.
    noUnit->loadAd({});
    // For this network the fill is named after the kind of ad, not after the unit identifier, so
    // it applies to "unit2".
    fill(AdRole::Banner, "interstitial", AdFill::Kind::After, 1.0);
    auto inter = ads().banner().createInterstitial("unit2");
    inter->events.onAdLoaded = [&] { events.push_back("interstitial loaded"); };
    inter->events.onAdOpening = [&] { events.push_back("opened"); };
    inter->events.onAdClosed = [&] { events.push_back("closed"); };
    inter->loadAd({});
    EXPECT_FALSE(inter->isLoaded());
    seconds(1.1f);
    ASSERT_TRUE(inter->isLoaded());
    inter->show();
    inter.reset();  // the network holds it while it is on screen
    // The ad outlives the caller's handle, and its opened and closed events still arrive below.
    EXPECT_EQ(onScreen(), "banner:unit2");
    ads().closeAd();
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"banner loaded", "failed: Invalid request: the unit identifier is empty",
                                                "interstitial loaded", "opened", "closed"}));
    view->destroy();
    EXPECT_TRUE(ads().bannersShown().empty());
}

// The close button on the test ad is a real button: a press and release on it closes the ad.
TEST_F(SimulatedNetworks, CloseButtonClosesTheAd) {
    ready(AdRole::Engine, "*");
    ads().engineAds().initialize("g", false);
    std::vector<engine::ShowResult> results;
    ads().engineAds().show("rewardedVideo", [&](engine::ShowResult r) { results.push_back(r); });
    frames(1);
    engine::SceneObject* close = world().find("TestAd/Close");
    ASSERT_NE(close, nullptr);
    auto rect = context().ui->screenRect(*close);
    ASSERT_TRUE(rect.has_value());
    // Press and release carry the same pointer number and fall in separate frames, so the button
    // sees them as one click.
    host().input().postPointer({1, engine::PointerPhase::Down, rect->centre()});
    frames(1);
    host().input().postPointer({1, engine::PointerPhase::Up, rect->centre()});
    frames(2);
    EXPECT_EQ(onScreen(), "none");
    // The button has the same outcome as closeAd() before the video's end: skipped, with no
    // reward.
    EXPECT_EQ(results, std::vector<engine::ShowResult>{engine::ShowResult::Skipped});
    // The ad's objects leave the world with it.
    EXPECT_EQ(world().find("TestAd"), nullptr);
}

// The frequency cap: no interstitial in the first minute of a first session, then one per
// 90 s per network; rewarded ads and other sessions' starts are not held back.
TEST_F(SimulatedNetworks, TheFrequencyCapHoldsInterstitialsBackPerNetwork) {
    // The first number is the gap between interstitials in seconds, the second the quiet start of
    // the first session.
    ads().setFrequencyCap({90, 60});
    Recorder r;
    engine::LocationNetwork& location = ads().location();
    location.addListener(&r);
    ready(AdRole::Location, "*");
    ready(AdRole::Engine, "*");
    ads().engineAds().initialize("g", false);
    // Tries one interstitial and returns what reached the screen. The events are cleared first so
    // that the last one belongs to this try, and the ad is closed again because an ad left up
    // would block the next show.
    auto showLocation = [&] {
        r.events.clear();
        location.cacheInterstitial("Menu");
        location.showInterstitial("Menu");
        frames(2);
        std::string shown = onScreen();
        ads().closeAd();
        frames(1);
        return shown;
    };
    // Needs no frame before reading the screen, since this network shows its ad within the call.
    // The result callback may be null.
    auto showEngine = [&](const std::string& placement) {
        ads().engineAds().show(placement, nullptr);
        std::string shown = onScreen();
        ads().closeAd();
        frames(1);
        return shown;
    };
    EXPECT_EQ(showLocation(), "none") << "the first minute of the first session";
    // A capped interstitial is reported as a failed load, even though its fill is ready.
    EXPECT_EQ(r.events.back(), "fail Menu: no interstitial in the first 60 s of the first session");
    EXPECT_EQ(showEngine("rewardedVideo"), "engine:rewardedVideo") << "rewarded ads are not capped";
    // Together with the few frames already run, this goes just past the 60 quiet seconds.
    seconds(60);
    EXPECT_EQ(showLocation(), "location:Menu");
    EXPECT_EQ(showLocation(), "none") << "one per 90 s";
    // Finding the text at position 0 means the event starts with it; the remaining seconds that
    // follow are left unchecked.
    EXPECT_EQ(r.events.back().rfind("fail Menu: one interstitial per 90 s (the next in ", 0), 0u) << r.events.back();
    EXPECT_EQ(showEngine("video"), "engine:video") << "each network counts its own";
    // Counted from the last location ad shown, this try comes at a little over 85 s and is
    // refused. Six seconds later more than 90 have passed. That second try would fail if a refused
    // request started the count again.
    seconds(85);
    EXPECT_EQ(showLocation(), "none");
    seconds(6);
    EXPECT_EQ(showLocation(), "location:Menu");
    // A fresh game starts without a stored count, so this run is session 1.
    EXPECT_EQ(host().context().store->getInt("ads.sessions"), 1);
}

TEST_F(SimulatedNetworks, ALaterSessionHasNoQuietStart) {
    // Stored before the cap is set, so the run counts as the fourth session and the 60 quiet
    // seconds do not apply.
    host().context().store->setInt("ads.sessions", 3);
    ads().setFrequencyCap({90, 60});
    ready(AdRole::Engine, "*");
    ads().engineAds().initialize("g", false);
    ads().engineAds().show("video", nullptr);
    // The 90 s gap does not hold back the first interstitial either, as none was shown before it.
    EXPECT_EQ(onScreen(), "engine:video");
    EXPECT_EQ(host().context().store->getInt("ads.sessions"), 4);
}
