// The interstitial placements: which network each placement asks, in which order, and
// what it leaves loading when none has an interstitial.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/time.h"
#include "monetization/BannerNetworkAds.h"
#include "monetization/InterstitialPlacement.h"
#include "tests/runtime/ads/ads_fixture.h"

using engine::AdRole;

namespace {

const char* kPanels = R"(
    {"name": "EndPanel", "active": false, "components": [{"type": "InterstitialPlacement", "CallTypeName": 3}]},
    {"name": "SelectPanel", "active": false, "components": [{"type": "InterstitialPlacement", "CallTypeName": 1}]},
    {"name": "PausePanel", "active": false, "components": [{"type": "InterstitialPlacement", "CallTypeName": 2}]},
    {"name": "OddPanel", "active": false, "components": [{"type": "InterstitialPlacement", "CallTypeName": 9}]})";

class Placements : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        ASSERT_TRUE(loadNetworks(kPanels)) << world().lastLoadError();
    }
    // Shows a panel for a frame and hides it again; the ad it brought, if any.
    std::string showPanel(const std::string& panel) {
        world().find(panel)->setActive(true);
        frames(1);
        std::string ad = onScreen();
        world().find(panel)->setActive(false);
        if (ad != "none") {
            ads().closeAd();
            frames(1);
        }
        return ad;
    }
};

}  // namespace

TEST_F(Placements, EndOfGameAlternatesItsFallbacks) {
    ready(AdRole::Banner, "interstitial");
    ready(AdRole::Event, "interstitial");
    ads().event().preloadInterstitial();
    EXPECT_EQ(showPanel("EndPanel"), "event:interstitial");
    ads().event().preloadInterstitial();
    EXPECT_EQ(showPanel("EndPanel"), "banner:test-interstitial-unit");
    EXPECT_EQ(showPanel("EndPanel"), "event:interstitial");
    EXPECT_FALSE(InterstitialPlacement::firstEnd);
    // The location network first whenever it has one; firstEnd stays.
    ready(AdRole::Location, "GameLoopEnd");
    EXPECT_EQ(showPanel("EndPanel"), "location:GameLoopEnd");
    EXPECT_FALSE(InterstitialPlacement::firstEnd);
}

TEST_F(Placements, SelectionAsksOnlyTheBannerNetwork) {
    ready(AdRole::Event, "interstitial");
    ready(AdRole::Engine, "*");
    auto before = BannerNetworkAds::interstitial;
    EXPECT_EQ(showPanel("SelectPanel"), "none");
    EXPECT_NE(BannerNetworkAds::interstitial, before) << "a new interstitial is requested";
    ready(AdRole::Banner, "interstitial");
    EXPECT_EQ(showPanel("SelectPanel"), "banner:test-interstitial-unit");
}

TEST_F(Placements, PauseAsksTheEngineFirst) {
    ready(AdRole::Event, "interstitial");
    ready(AdRole::Banner, "interstitial");
    ready(AdRole::Engine, "video");  // the service was started by AdsIds
    EXPECT_EQ(showPanel("PausePanel"), "engine:video");
    fill(AdRole::Engine, "video", runtime::AdFill::Kind::None);
    EXPECT_EQ(showPanel("PausePanel"), "event:interstitial");
    EXPECT_EQ(showPanel("PausePanel"), "banner:test-interstitial-unit");
}

TEST_F(Placements, NothingReadyShowsNothingAndUnknownTypeDoesNothing) {
    ready(AdRole::Location, "*");
    EXPECT_EQ(showPanel("OddPanel"), "none");
    ads().serveNothing();
    for (const char* panel : {"EndPanel", "SelectPanel", "PausePanel"}) EXPECT_EQ(showPanel(panel), "none") << panel;
}

// A placement caches every location when it is created (its panel first shown).
TEST_F(Placements, CreationCachesEveryLocation) {
    ready(AdRole::Location, "*");
    EXPECT_FALSE(ads().location().hasInterstitial("Static"));
    world().find("OddPanel")->setActive(true);
    for (const char* l : {"MainMenuStart", "Static", "GameLoopEnd", "MainMenuEnd"})
        EXPECT_TRUE(ads().location().hasInterstitial(l)) << l;
}
