/*
 * A video button notes in videoFor what is being earned and runs the shared rewarded chain. When
 * the video finishes, the reward step calls takeReward, and payPendingVideo clears the note and
 * pays the pack or the coins. Progress and balance live in Preferences, so the screen holds only
 * the pending note, and update rewrites the labels from that state each time.
 */
#include "monetization/StoreSelection.h"

#include "engine/context.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "monetization/ShowAds.h"
#include "state/Preferences.h"

namespace {

// Any index other than 0 and 1 means the third pack; callers pass 0 to 2. setPackProgress must
// keep the same mapping, or a count would be read from one pack and written to another.
int packProgress(int pack) {
    Preferences& p = Preferences::Instance();
    return pack == 0 ? p.FirstPack() : pack == 1 ? p.SecondPack() : p.ThirdPack();
}

void setPackProgress(int pack, int value) {
    Preferences& p = Preferences::Instance();
    if (pack == 0)
        p.setFirstPack(value);
    else if (pack == 1)
        p.setSecondPack(value);
    else
        p.setThirdPack(value);
}

}  // namespace

// A pack the scene gives no entry for needs (and pays) nothing it can reach.
int StoreSelection::entry(const std::vector<int>& list, const char* name, int index, int fallback) {
    // The index must not be negative, as only the upper end is tested. With two entries in the
    // list, index 2 logs an error and gives the fallback.
    if (index < static_cast<int>(list.size())) return list[static_cast<size_t>(index)];
    log().error(std::string("StoreSelection: no entry ") + engine::toText(index) + " in " + name);
    return fallback;
}

void StoreSelection::start() {
    if (coinsText) coinsText->text = engine::toText(Preferences::Instance().Coins());
}

void StoreSelection::update() {
    engine::Label* labels[] = {pack1, pack2, pack3};
    // A pack without an entry in Videos shows as "3/?". The size is tested here instead of through
    // entry(), which would log an error on every update.
    for (int pack = 0; pack < 3; ++pack)
        if (labels[pack])
            labels[pack]->text =
                engine::toText(packProgress(pack)) + "/" +
                (static_cast<size_t>(pack) < Videos.size() ? engine::toText(Videos[static_cast<size_t>(pack)]) : "?");
    if (coinsText) coinsText->text = engine::toText(Preferences::Instance().Coins());
}

void StoreSelection::BackBtn() {
    // Forgets the pending video, so one that finishes after the player has left is not taken by
    // this store: takeReward answers false.
    videoFor = 0;
    if (StorePanel) StorePanel->setActive(false);
    if (MainMenu) MainMenu->setActive(true);
}

// One change: the count, the pay and the count's reset reach the store together.
void StoreSelection::packSuccess(int pack) {
    Preferences& p = Preferences::Instance();
    p.change([&] {
        // With 5 videos needed, 100 coins offered and a count of 4, the count becomes 5, the
        // balance rises by 100 and the count returns to 0. With a count of 2 it just becomes 3.
        setPackProgress(pack, packProgress(pack) + 1);
        // The fallback -1 can never equal a count that goes up from 0, so a pack without an entry
        // keeps counting and pays nothing.
        if (packProgress(pack) == entry(Videos, "Videos", pack, -1)) {
            p.setCoins(p.Coins() + entry(Coins, "Coins", pack, 0));
            setPackProgress(pack, 0);
        }
    });
}

void StoreSelection::SuccessFirstPackVideo() { packSuccess(0); }
void StoreSelection::SuccessSecondPackVideo() { packSuccess(1); }
void StoreSelection::SuccessThirdPackVideo() { packSuccess(2); }

void StoreSelection::RewardedCoinsSuccess() {
    log().info("Call 3");
    Preferences::Instance().setCoins(Preferences::Instance().Coins() + 50);
}

void StoreSelection::requestVideo(int what) {
    // Set before the chain runs, so the note is in place however early the result arrives.
    videoFor = what;
    engine::Context& c = context();
    // The result goes to whichever store is live when it arrives; with none, the fallback still
    // sends a finished video to the reward step, where another screen may take it.
    auto served = ShowAds::RewardedChain(c,
                                         payLiveScreen<StoreSelection>(
                                             c, [](StoreSelection& store, engine::ShowResult r) { store.HandleShowResult(r); },
                                             [&c](engine::ShowResult r) { ShowAds::PayThroughRewardStep(c, r); }),
                                         true);
    // No video started, so the note must go; left in place, it would make this store claim the
    // reward of a later video that another screen asked for.
    if (served == ShowAds::Served::Nothing) videoFor = 0;
}

void StoreSelection::FirstPackVideo() { requestVideo(1); }
void StoreSelection::SecondPackVideo() { requestVideo(2); }
void StoreSelection::ThirdPackVideo() { requestVideo(3); }
void StoreSelection::BtnRewardedVideo() { requestVideo(4); }

void StoreSelection::HandleShowResult(engine::ShowResult result) {
    // A finished video keeps its note, because the reward step called below reads it through
    // takeReward to know what to pay.
    if (result != engine::ShowResult::Finished) videoFor = 0;
    ShowAds::PayThroughRewardStep(context(), result);
}

bool StoreSelection::payPendingVideo() {
    int what = videoFor;
    // Cleared before paying, so a second call for the same video finds 0 and pays nothing.
    videoFor = 0;
    switch (what) {
        case 1: SuccessFirstPackVideo(); return true;
        case 2: SuccessSecondPackVideo(); return true;
        case 3: SuccessThirdPackVideo(); return true;
        case 4: RewardedCoinsSuccess(); return true;
        // Nothing pending: false tells the reward step that this screen did not take the reward.
        default: return false;
    }
}

VORMEL_REGISTER(StoreSelection) {
    type.field("Videos", &StoreSelection::Videos);
    type.field("Coins", &StoreSelection::Coins);
    type.field("pack1", &StoreSelection::pack1);
    type.field("pack2", &StoreSelection::pack2);
    type.field("pack3", &StoreSelection::pack3);
    type.field("coinsText", &StoreSelection::coinsText);
    type.field("StorePanel", &StoreSelection::StorePanel);
    type.field("MainMenu", &StoreSelection::MainMenu);
    // Pack i needs Videos[i] and pays Coins[i]: the two lists have as many entries.
    type.indexedLike("Coins", "Videos");
    type.indexedLike("Videos", "Coins");
    type.method("BackBtn", &StoreSelection::BackBtn);
    type.method("SuccessFirstPackVideo", &StoreSelection::SuccessFirstPackVideo);
    type.method("SuccessSecondPackVideo", &StoreSelection::SuccessSecondPackVideo);
    type.method("SuccessThirdPackVideo", &StoreSelection::SuccessThirdPackVideo);
    type.method("RewardedCoinsSuccess", &StoreSelection::RewardedCoinsSuccess);
    type.method("FirstPackVideo", &StoreSelection::FirstPackVideo);
    type.method("SecondPackVideo", &StoreSelection::SecondPackVideo);
    type.method("ThirdPackVideo", &StoreSelection::ThirdPackVideo);
    type.method("BtnRewardedVideo", &StoreSelection::BtnRewardedVideo);
    type.method("HandleShowResult", &StoreSelection::HandleShowResult);
}
