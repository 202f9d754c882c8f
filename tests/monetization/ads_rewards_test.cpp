// The reward step and what it pays: the video store's watch slots, the store's packs, the
// event network's reward texts and the rewarded-video chain with each combination of
// fills that changes the outcome.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "monetization/Data.h"
#include "monetization/EventNetworkAds.h"
#include "monetization/ShowAds.h"
#include "monetization/StoreSelection.h"
#include "monetization/WatchVideoStore.h"
#include "state/Data1.h"
#include "state/GlobalConstant.h"
#include "state/Preferences.h"
#include "tests/runtime/ads/ads_fixture.h"

using engine::AdRole;

namespace {

// The store's two components sit on one object and reach their labels and panels by
// "@path#Component" references. The watch targets for slots 1 to 4 are 3, 5, 0 and 2, and the pack
// sizes are 5, 4 and 0; the zeros are there for the rule that such a target is never reached.
// Labels that start as "-" show whether the store has written to them. Only slot 4 has a reward
// set in the scene, 7000.
const char* kStore = R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "C1", "components": [{"type": "Label", "text": "-"}]},
        {"name": "C2", "components": [{"type": "Label", "text": "-"}]},
        {"name": "C3", "components": [{"type": "Label", "text": "-"}]},
        {"name": "C4", "components": [{"type": "Label", "text": "-"}]},
        {"name": "T1", "components": [{"type": "Label", "text": "-"}]},
        {"name": "T2", "components": [{"type": "Label", "text": "-"}]},
        {"name": "T3", "components": [{"type": "Label", "text": "-"}]},
        {"name": "Money", "components": [{"type": "Label", "text": "-"}]},
        {"name": "P1", "components": [{"type": "Label"}]},
        {"name": "P2", "components": [{"type": "Label"}]},
        {"name": "P3", "components": [{"type": "Label"}]},
        {"name": "VideoStore", "active": false},
        {"name": "Main"},
        {"name": "Error", "active": false}]},
    {"name": "Store", "components": [
        {"type": "WatchVideoStore", "numberOfvideo": [3, 5, 0, 2], "reward": [0, 0, 0, 7000],
         "watchvideoCount": ["@Canvas/C1#Label", "@Canvas/C2#Label", "@Canvas/C3#Label", "@Canvas/C4#Label"],
         "TotalWatchVideoText": ["@Canvas/T1#Label", "@Canvas/T2#Label", "@Canvas/T3#Label"],
         "money": "@Canvas/Money#Label", "videoStore": "@Canvas/VideoStore", "mainPannel": "@Canvas/Main",
         "erroPanel": "@Canvas/Error"},
        {"type": "StoreSelection", "Videos": [5, 4, 0], "Coins": [500, 1200, 3000],
         "pack1": "@Canvas/P1#Label", "pack2": "@Canvas/P2#Label", "pack3": "@Canvas/P3#Label",
         "StorePanel": "@Canvas/Main"}]})";

// The two pointers are borrowed from the scene's Store object, so they are good only while that
// object lives. A test that destroys it must not use them afterwards.
class Rewards : public AdsFixture {
protected:
    // The base set-up has to come first, since loading the scene needs its world. A failed load is
    // fatal here, so no test body runs with the pointers still null.
    void SetUp() override {
        AdsFixture::SetUp();
        ASSERT_TRUE(loadNetworks(kStore)) << world().lastLoadError();
        store_ = world().find("Store")->getComponent<WatchVideoStore>();
        packs_ = world().find("Store")->getComponent<StoreSelection>();
    }
    int coins() { return Preferences::Instance().Coins(); }
    engine::PersistentStore& store() { return *context().store; }
    std::string label(const std::string& name) { return world().find("Canvas/" + name)->getComponent<engine::Label>()->text; }
    // Goes straight to the reward step without any ad, so a test can pay a slot whatever the
    // networks hold. The slot is recorded in a global and stays recorded after the call, and no
    // frame runs, so texts written by a frame step are still the old ones.
    void reward(int slot) {
        GlobalConstant::watchVideo = slot;
        Data::RewardedAdWatched(context());
    }
    WatchVideoStore* store_ = nullptr;
    StoreSelection* packs_ = nullptr;
};

}  // namespace

// The start writes zero counts over the "-" of slots 1 and 3 but leaves slot 4's label alone.
// Targets are shown for the first three slots only, as the scene gives no fourth target label.
TEST_F(Rewards, StoreShowsCountsTargetsAndMoneyAtStart) {
    EXPECT_EQ(label("C1"), "0");
    EXPECT_EQ(label("C3"), "0");
    EXPECT_EQ(label("C4"), "-") << "slot 4's count comes from the scene";
    EXPECT_EQ(label("T1"), "3");
    EXPECT_EQ(label("T2"), "5");
    EXPECT_EQ(label("Money"), "0");
}

// Each slot through the reward step, video after video.
TEST_F(Rewards, WatchSlotsPayAtTheirTargets) {
    // Both lists are read by video index, so each needs at least as many entries as there are
    // videos. Slot 1, with target 3, counts "1", "2", and on the third video pays 1000 and goes
    // back to "0". Slot 2, with target 5, pays 2500 on the fifth video and starts again at "1" on
    // the sixth.
    struct Case {
        int slot;
        int videos;
        std::vector<int> coinsAfter;  // after each video
        std::vector<std::string> countAfter;
        const char* countLabel;
    } cases[] = {
        {1, 3, {0, 0, 1000}, {"1", "2", "0"}, "C1"},
        {4, 2, {0, 7000}, {"1", "0"}, "C4"},
        {0, 3, {50, 100, 150}, {"0", "0", "0"}, "C1"},     // no slot label changes
        {3, 4, {0, 0, 0, 0}, {"1", "2", "3", "4"}, "C3"},  // target 0: never reached
        {2, 6, {0, 0, 0, 0, 2500, 2500}, {"1", "2", "3", "4", "0", "1"}, "C2"},
    };
    // Only the coins are reset between the rows; the slot counters carry on. The order matters for
    // the slot 0 row, which reads C1: that label is "0" because the slot 1 row before it stopped
    // exactly on its target.
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        Preferences::Instance().setCoins(0);
        for (int i = 0; i < c.videos; ++i) {
            reward(c.slot);
            // Balance and count label are checked before a frame runs, so both have to be up to
            // date when the reward step returns. The money label is read after the frame.
            EXPECT_EQ(coins(), c.coinsAfter[i]) << "video " << i + 1;
            EXPECT_EQ(label(c.countLabel), c.countAfter[i]) << "video " << i + 1;
            frames(1);  // slot 0 leaves the balance to the store's frame step
            EXPECT_EQ(label("Money"), std::to_string(coins()));
        }
    }
    // The last row leaves 2500 coins, and the stored value must agree with the balance in memory
    // without an explicit save here.
    EXPECT_EQ(store().getInt("coins"), coins()) << "saved at once";
}

// The payout is due when the counter equals the target, not when it has passed it. Starting at 9
// with target 3, five videos count 10 to 14 and none of them meets 3, so nothing is paid and the
// counter is not reset.
TEST_F(Rewards, CounterAboveItsTargetNeverPays) {
    Data1::Instance().SetWatchVideo1(9);  // the target was lowered to 3 after these
    for (int i = 0; i < 5; ++i) reward(1);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(Data1::Instance().GetWatchVideo1(), 14);
}

// A slot number with no watch slot behind it still passes through the reward step and leaves the
// log line, but it moves neither the balance nor the counters checked here.
TEST_F(Rewards, SlotSevenOnlyLogs) {
    reward(7);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(logCount("Reward Received"), 1);
    EXPECT_EQ(Data1::Instance().GetWatchVideo1() + Data1::Instance().GetWatchVideo4(), 0);
}

// Slots with a target need the store component to count and pay, so a slot 2 video is not even
// counted without it. Slot 0 pays its fixed 50 on its own. Both calls still log, hence the two
// lines.
TEST_F(Rewards, WithoutAStoreOnlySlotZeroPays) {
    world().destroy(world().find("Store"));
    frames(1);
    reward(2);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(Data1::Instance().GetWatchVideo2(), 0);
    reward(0);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(logCount("Reward Received"), 2);
}

// The second pack has size 4, so the fourth video pays 1200 on top of the 10 coins and puts its
// count back to 0. The third pack, of size 0, just counts up to 3, and the first stays at 1 of 5.
// The frame is needed before the labels show these counts.
TEST_F(Rewards, PacksPayAtTheirSize) {
    Preferences::Instance().setCoins(10);
    for (int i = 0; i < 4; ++i) packs_->SuccessSecondPackVideo();
    EXPECT_EQ(coins(), 1210);
    for (int i = 0; i < 3; ++i) packs_->SuccessThirdPackVideo();  // size 0: never
    packs_->SuccessFirstPackVideo();
    frames(1);
    EXPECT_EQ(label("P1"), "1/5");
    EXPECT_EQ(label("P2"), "0/4");
    EXPECT_EQ(label("P3"), "3/0");
    EXPECT_EQ(coins(), 1210);
    // This one pays 50 at once, with no pack count involved: 1210 becomes 1260.
    packs_->RewardedCoinsSuccess();
    EXPECT_EQ(coins(), 1260);
    EXPECT_EQ(logCount("Call 3"), 1);
    packs_->BackBtn();
    EXPECT_FALSE(world().find("Canvas/Main")->activeSelf());
}

// A pack's video button: its finished video advances that pack and pays no watch slot; a
// video closed early leaves the pack alone and the next reward goes to the slot again.
TEST_F(Rewards, PackVideoPaysItsPack) {
    ready(AdRole::Engine, "rewardedVideo");
    // With slot 0 recorded, a video credited to the slot by mistake would add 50 coins, so the
    // zero balance below proves that the pack took it.
    GlobalConstant::watchVideo = 0;
    packs_->SecondPackVideo();
    EXPECT_EQ(onScreen(), "engine:rewardedVideo");
    ads().finishAd();
    frames(1);
    EXPECT_EQ(Preferences::Instance().SecondPack(), 1);
    EXPECT_EQ(coins(), 0);
    packs_->ThirdPackVideo();
    ads().closeAd();
    frames(1);
    EXPECT_EQ(Preferences::Instance().ThirdPack(), 0);
    // The waiting pack has to be forgotten when the video is closed early. If it stayed, the next
    // reward would advance pack 3 and the 50 coins of slot 0 would be missing.
    EXPECT_EQ(packs_->videoFor, 0);
    reward(0);
    EXPECT_EQ(coins(), 50);
    // The plain video button names no pack, so its finished video pays 50 directly and brings the
    // balance from 50 to 100.
    packs_->BtnRewardedVideo();
    ads().finishAd();
    frames(1);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(logCount("Call 3"), 1);
    ads().serveNothing();
    // The pack may be left waiting only when a video really starts; otherwise some later,
    // unrelated reward would be credited to it.
    packs_->FirstPackVideo();  // nothing ready: no video, nothing waits
    EXPECT_EQ(packs_->videoFor, 0);
}

TEST_F(Rewards, WatchButtonsNeedAConnection) {
    ready(AdRole::Engine, "rewardedVideo");
    // Slot 3 is recorded first so that a click on the slot 2 button can be seen to change it or
    // not. While offline the click must open the error panel before it touches the slot or asks
    // for an ad.
    GlobalConstant::watchVideo = 3;
    context().app.setReachability(engine::Reachability::NotReachable);
    store_->BtnClick("watc2");
    EXPECT_TRUE(world().find("Canvas/Error")->activeSelf());
    EXPECT_EQ(GlobalConstant::watchVideo, 3);
    EXPECT_EQ(onScreen(), "none");
    store_->BtnClick("btnErrorOk");
    EXPECT_FALSE(world().find("Canvas/Error")->activeSelf());
    // A carrier connection is enough; the buttons do not insist on a local network.
    context().app.setReachability(engine::Reachability::ViaCarrierData);
    store_->BtnClick("watc2");
    EXPECT_EQ(GlobalConstant::watchVideo, 2);
    EXPECT_EQ(onScreen(), "engine:rewardedVideo");
    // One line for two clicks on the same button: the offline click stopped before it got this
    // far.
    EXPECT_EQ(logCount("50 Coins Adding"), 1);
    // Button names are compared whole and with their case, so a missing digit, a digit beyond the
    // four slots or capital letters do nothing and the recorded slot stays 2.
    for (const char* ignored : {"", "watc5", "watc", "WATC1"}) store_->BtnClick(ignored);
    EXPECT_EQ(GlobalConstant::watchVideo, 2);
}

// Opening the panel stops game time and swaps the two panels; cancelling has to undo all three
// changes, or the game would stay frozen behind the main panel.
TEST_F(Rewards, OpeningAndCancellingTheVideoStore) {
    store_->BtnClick("BtnWatchVideoPannel");
    EXPECT_EQ(context().time.timeScale(), 0);
    EXPECT_TRUE(world().find("Canvas/VideoStore")->activeSelf());
    EXPECT_FALSE(world().find("Canvas/Main")->activeSelf());
    store_->BtnClick("btnCancel");
    EXPECT_EQ(context().time.timeScale(), 1);
    EXPECT_FALSE(world().find("Canvas/VideoStore")->activeSelf());
    EXPECT_TRUE(world().find("Canvas/Main")->activeSelf());
}

// The per-slot copies pay their own slot when the engine's video finishes, whatever slot
// is recorded.
TEST_F(Rewards, PerSlotCopyPaysItsSlot) {
    ready(AdRole::Engine, "rewardedVideo");
    // Slot 0 would pay 50 coins. The counter of slot 1 going to 1 with no coins paid shows that
    // the button's own slot was used instead.
    GlobalConstant::watchVideo = 0;
    store_->ShowRewardedAd1();
    ads().finishAd();
    frames(1);
    EXPECT_EQ(Data1::Instance().GetWatchVideo1(), 1);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(logCount("The ad was successfully shown."), 1);
    EXPECT_EQ(context().time.timeScale(), 1);
}

TEST_F(Rewards, EventNetworkRewardTexts) {
    // The text is cut at the bars. The second piece must be a number as a whole, so "10x" and
    // "ten" fail while "2.5" passes. The third piece must exist but may be blank, and further
    // pieces are ignored. The amount is checked but not paid out: 10 and 2.5 both bring 50 coins.
    struct Case {
        const char* text;
        bool pays;
    } cases[] = {
        {"REWARDAPPROVEDINFO|10|coins", true},   {"REWARDAPPROVEDINFO|2.5|coins", true},
        {"REWARDAPPROVEDINFO|10|", true},        {"REWARDAPPROVEDINFO|10|coins|more", true},
        {"REWARDAPPROVEDINFO|10", false},        {"REWARDAPPROVEDINFO", false},
        {"REWARDAPPROVEDINFO||coins", false},    {"REWARDAPPROVEDINFO|ten|coins", false},
        {"REWARDAPPROVEDINFO|10x|coins", false},
    };
    auto* receiver = world().find("EventNetworkAds")->getComponent<EventNetworkAds>();
    ready(AdRole::Event, "rewarded");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The rewarded interstitial is used up, so that a reload shows.
        ASSERT_TRUE(ads().event().isRewardedInterstitialReady());
        // Showing the ad and letting it fail uses it up without a reward, so readiness after the
        // text can only come from a load that the text caused.
        ads().event().showRewardedInterstitial();
        ads().failAd();
        ASSERT_FALSE(ads().event().isRewardedInterstitialReady());
        // The key is overwritten before each text, so the mark checked below must come from this
        // call. It is written for refused texts too, before or apart from the payment.
        store().setString("a", "");
        int before = coins();
        receiver->onNetworkEventReceived(c.text);
        EXPECT_EQ(store().getString("a"), "rewarded ad is called");
        EXPECT_EQ(coins() - before, c.pays ? 50 : 0);
        EXPECT_EQ(ads().event().isRewardedInterstitialReady(), c.pays) << "the next one is loaded only after a reward";
        // A refused text loads nothing, so the next row's opening assertion would fail without
        // this load.
        if (!c.pays) ads().event().loadRewardedInterstitial();
        frames(1);
    }
}

// Each opening text mutes the game and its closing partner brings the sound back. The order of the
// calls matters, since every check relies on the volume the text before it left.
TEST_F(Rewards, EventNetworkSoundTexts) {
    auto* receiver = world().find("EventNetworkAds")->getComponent<EventNetworkAds>();
    receiver->onNetworkEventReceived("DISPLAYEDINTER");
    EXPECT_EQ(context().audio->volume(), 0);
    receiver->onNetworkEventReceived("HIDDENINTER");
    EXPECT_EQ(context().audio->volume(), 1);
    receiver->onNetworkEventReceived("VIDEOBEGAN");
    EXPECT_EQ(context().audio->volume(), 0);
    receiver->onNetworkEventReceived("VIDEOSTOPPED");
    EXPECT_EQ(context().audio->volume(), 1);
}

// Which network serves the chain, and what a finished or closed video pays (slot 0).
TEST_F(Rewards, RewardedChainByFills) {
    // The chain asks the engine first, then the event network, then the video network. With all
    // three filled the engine serves; with the engine empty and the other two filled the event
    // network does. The name is what the ad on screen must report.
    struct Case {
        bool engine, event, video;
        const char* served;
    } cases[] = {
        {true, true, true, "engine"},  {true, false, false, "engine"}, {false, true, true, "event"},
        {false, true, false, "event"}, {false, false, true, "video"},  {false, false, false, "none"},
    };
    for (const Case& c : cases) {
        for (bool watched : {true, false}) {
            SCOPED_TRACE(std::string(c.served) + (watched ? ", watched" : ", closed early"));
            // Fills, coins and the recorded slot are set afresh for each run, because a skipped or
            // finished ad of the run before would otherwise change which network serves this one.
            ads().serveNothing();
            if (c.engine) ready(AdRole::Engine, "rewardedVideo");
            if (c.event) ready(AdRole::Event, "rewarded");
            ads().event().loadRewardedInterstitial();  // as at start; a skipped one is not reloaded
            if (c.video) ready(AdRole::Video, "*");
            Preferences::Instance().setCoins(0);
            GlobalConstant::watchVideo = 0;
            world().find("Ads")->getComponent<ShowAds>()->ShowRewardedAd();
            frames(1);
            auto ad = ads().onScreen();
            EXPECT_EQ(ad ? engine::adRoleName(ad->role) : "none", std::string(c.served));
            if (!ad) {
                EXPECT_EQ(coins(), 0);
                continue;
            }
            // The comparison goes through std::string because two char pointers would be compared
            // by address. Time and sound are checked during the ad for this network only; after
            // the ad they are checked for every network that served.
            if (c.served == std::string("video")) {
                EXPECT_EQ(context().time.timeScale(), 0);
                EXPECT_EQ(context().audio->volume(), 0);
            }
            watched ? ads().finishAd() : ads().closeAd();
            frames(3);
            EXPECT_EQ(coins(), watched ? 50 : 0);
            EXPECT_EQ(context().time.timeScale(), 1);
            EXPECT_EQ(context().audio->volume(), 1);
            ads().serveNothing();
            frames(1);
        }
    }
}

// The two video calls silence the game differently: the plain one pauses the audio, which is
// checked apart from the volume. Finishing the plain ad pays nothing although it was watched to
// the end, and the rewarded one pays nothing when closed early. Either way time has to run again.
TEST_F(Rewards, VideoNetworkAdWithoutRewardPaysNothing) {
    ready(AdRole::Video, "*");
    auto* show = world().find("Ads")->getComponent<ShowAds>();
    show->ShowVideoNetworkAd();
    EXPECT_EQ(context().time.timeScale(), 0);
    EXPECT_TRUE(context().audio->paused());
    frames(1);
    ads().finishAd();
    frames(2);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(context().time.timeScale(), 1);
    EXPECT_FALSE(context().audio->paused());
    show->ShowVideoNetworkRewarded();
    frames(1);
    ads().closeAd();
    frames(2);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(context().time.timeScale(), 1);
    EXPECT_EQ(context().audio->volume(), 1);
}
