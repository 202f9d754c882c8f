// The full-screen test ad as the player sees it: drawn by the canvas painter over the
// game's canvas, with the banner below it.
#include <gtest/gtest.h>

#include "runtime/ads/simulated_ads.h"
#include "tests/runtime/render/canvas_fixture.h"

class AdScreen : public CanvasFixture {};

TEST_F(AdScreen, TestAdCoversTheGameWithItsCloseButton) {
    runtime::SimulatedAds& ads = host().ads();
    ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
    ads.serveNothing();
    auto banner = ads.banner().createBanner("unit", engine::BannerNetworkSize::Banner, engine::BannerNetworkPosition::Bottom);
    ads.setFill(engine::AdRole::Banner, "banner", runtime::AdFill{});
    banner->loadAd({});
    frames(2);
    Shot before = shot("ad_banner");
    // The banner strip: a yellow band at the bottom centre.
    auto yellow = [](const Shot::Pixel& p) { return p.r > 200 && p.g > 160 && p.b < 100; };
    EXPECT_GT(before.count(yellow, {{500, 0}, {780, 45}}), 5000);

    ads.setFill(engine::AdRole::Engine, "*", runtime::AdFill{});
    ads.engineAds().initialize("1000001", false);
    ads.engineAds().show("rewardedVideo", {});
    frames(2);
    Shot s = shot("ad_rewarded");
    // The ad's background covers the menu and the banner; the close button is light.
    auto dark = [](const Shot::Pixel& p) { return p.r < 40 && p.g < 40 && p.b < 60 && p.b > 20; };
    EXPECT_GT(s.count(dark), kWidth * kHeight / 2);
    EXPECT_EQ(s.count(yellow, {{500, 0}, {780, 45}}), 0);
    engine::ScreenRect close = rect("TestAd/Close");
    EXPECT_GT(close.min.x, kWidth * 0.75f);
    EXPECT_GT(close.min.y, kHeight * 0.75f);
    EXPECT_GT(s.at(close.min.x + 10, close.min.y + 10).luminance(), 0.6f);
    // Title, placement and countdown are written on it (white text in the middle band).
    auto white = [](const Shot::Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(s.count(white, {{200, 250}, {1080, 500}}), 1500);
    ads.closeAd();
    frames(2);
    Shot after = shot("ad_closed");
    EXPECT_GT(after.count(yellow, {{500, 0}, {780, 45}}), 5000);
}

// The video store and the store as the player sees them: every slot and pack card drawn
// with its text.
TEST_F(AdScreen, StorePanelsShowTheirSlotsAndPacks) {
    ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
    find("Canvas/MainMenu")->setActive(false);
    find("Canvas/VideoStore")->setActive(true);
    frames(2);
    Shot video = shot("video_store");
    auto white = [](const Shot::Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    for (int k = 0; k < 5; ++k) {
        engine::ScreenRect r = rect("Canvas/VideoStore/Slots/Slot" + std::to_string(k));
        EXPECT_GT(video.count(white, r), 300) << "slot " << k;
    }
    find("Canvas/VideoStore")->setActive(false);
    find("Canvas/Store")->setActive(true);
    frames(2);
    Shot store = shot("store");
    for (int k = 1; k <= 3; ++k) {
        engine::ScreenRect r = rect("Canvas/Store/Packs/Pack" + std::to_string(k));
        EXPECT_GT(store.count(white, r), 300) << "pack " << k;
    }
}
