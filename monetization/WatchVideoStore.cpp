/*
 * Runs the store panel in which finished videos earn coins, by two routes. A watch button records
 * its slot in GlobalConstant::watchVideo and starts the shared chain, and takeReward later pays
 * whatever slot is recorded there; the numbered methods carry their slot inside the callback
 * instead. For slots 1 to 4 both routes end in watchSuccess, which counts the video, pays when the
 * target is met and refreshes the labels. Counts live in Data1 and coins in Preferences, so the
 * component itself holds only scene references and tuning lists.
 */
#include "monetization/WatchVideoStore.h"

#include "engine/application.h"
#include "engine/context.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "monetization/Data.h"
#include "monetization/ShowAds.h"
#include "state/Data1.h"
#include "state/GlobalConstant.h"
#include "state/Preferences.h"

namespace {

// Maps a slot to its stored count. The default branch stands for slot 4, so any number outside 1
// to 3 reads that count; callers must pass 1 to 4.
int counter(int slot) {
    Data1& d = Data1::Instance();
    switch (slot) {
        case 1: return d.GetWatchVideo1();
        case 2: return d.GetWatchVideo2();
        case 3: return d.GetWatchVideo3();
        default: return d.GetWatchVideo4();
    }
}

// Must pair the slots with the same records as counter(), since watchSuccess writes through one
// and compares through the other.
void setCounter(int slot, int value) {
    Data1& d = Data1::Instance();
    switch (slot) {
        case 1: d.SetWatchVideo1(value); break;
        case 2: d.SetWatchVideo2(value); break;
        case 3: d.SetWatchVideo3(value); break;
        default: d.SetWatchVideo4(value); break;
    }
}

}  // namespace

// The index counts from 0, so callers pass slot - 1. A list that is too short or an empty entry is
// logged under the list's name and skipped, which keeps a scene with missing labels running; the
// reward has already been stored by the time watchSuccess gets here.
void WatchVideoStore::setLabel(std::vector<engine::Label*>& labels, const char* name, int index, int value) {
    if (index < 0 || index >= static_cast<int>(labels.size()) || !labels[static_cast<size_t>(index)]) {
        log().error(std::string("WatchVideoStore: no label ") + engine::toText(index) + " in " + name);
        return;
    }
    labels[static_cast<size_t>(index)]->text = engine::toText(value);
}

void WatchVideoStore::showMoney() {
    if (money) money->text = engine::toText(Preferences::Instance().Coins());
}

// The target of a slot; a slot without one in the scene is never reached.
int WatchVideoStore::target(int slot) {
    // For slot 0 the subtraction gives -1, which becomes the largest size_t and fails the bounds
    // test, so nothing before the list is read.
    size_t i = static_cast<size_t>(slot - 1);
    if (i < numberOfvideo.size()) return numberOfvideo[i];
    log().error("WatchVideoStore: no target for slot " + engine::toText(slot) + " in numberOfvideo");
    return -1;
}

void WatchVideoStore::start() {
    for (int slot = 1; slot <= 3; ++slot) setLabel(watchvideoCount, "watchvideoCount", slot - 1, counter(slot));
    showMoney();
    // Slots without a target are passed over here without a log line; target() reports them once a
    // video is counted.
    for (int slot = 1; slot <= 3; ++slot)
        if (static_cast<size_t>(slot - 1) < numberOfvideo.size())
            setLabel(TotalWatchVideoText, "TotalWatchVideoText", slot - 1, numberOfvideo[static_cast<size_t>(slot - 1)]);
    // With the flag cleared, btnCancel leads back to the main panel until something sets it again.
    GlobalConstant::isGunStor = false;
}

// Refreshing each frame lets the label follow coin changes made outside this panel.
void WatchVideoStore::update() { showMoney(); }

void WatchVideoStore::BtnClick(std::string name) {
    // Accepts exactly "watc" and one digit from 0 to 4: "watc3" selects slot 3, while "watc5" or
    // "watc10" matches none of the branches and does nothing.
    if (name.size() == 5 && name.compare(0, 4, "watc") == 0 && name[4] >= '0' && name[4] <= '4') {
        if (app().reachability() == engine::Reachability::NotReachable) {
            engine::setActive(erroPanel, true);
            return;
        }
        // Recorded before the chain starts, because the result callback carries no slot and
        // takeReward reads this value when the video has finished. Another watch click before then
        // changes which slot is paid.
        GlobalConstant::watchVideo = name[4] - '0';
        ShowRewardedAd();
    } else if (name == "BtnWatchVideoPannel") {
        // Game time stands still while the store is open; btnCancel starts it again when it
        // returns to the main panel.
        time().setTimeScale(0);
        engine::setActive(videoStore, true);
        engine::setActive(mainPannel, false);
        showMoney();
    } else if (name == "btnCancel") {
        engine::setActive(videoStore, false);
        // Going back to the gun store leaves the time scale as it is, so a game paused by opening
        // this panel stays paused. The flag serves one return only and is cleared here.
        if (GlobalConstant::isGunStor) {
            GlobalConstant::isGunStor = false;
            engine::setActive(gunStore, true);
        } else {
            time().setTimeScale(1);
            engine::setActive(mainPannel, true);
        }
    } else if (name == "btnErrorOk") {
        engine::setActive(erroPanel, false);
    }
}

void WatchVideoStore::Watch0Success() { Data::payWatch0(); }

// True means the recorded slot exists, not that coins were added: slots 1 to 4 may only have
// counted one more video. Any other value pays nothing and returns false.
bool WatchVideoStore::takeReward() {
    switch (GlobalConstant::watchVideo) {
        case 0: Watch0Success(); return true;
        case 1: Watch1Success(); return true;
        case 2: Watch2Success(); return true;
        case 3: Watch3Success(); return true;
        case 4: Watch4Success(); return true;
        default: return false;
    }
}

// One change: the count, the pay and the count's reset reach the store together.
void WatchVideoStore::watchSuccess(int slot) {
    // Indexed by slot, so entry 0 is only a filler; slot 0 is paid through Watch0Success. Slot 4
    // lies past the end and takes its pay from the scene's reward list.
    static const int kPays[] = {0, 1000, 2500, 4000};
    Preferences::Instance().change([&] {
        setCounter(slot, counter(slot) + 1);
        // Leaves the lambda only, so the labels below are still refreshed. With a target of 5 for
        // slot 2, a count going from 3 to 4 stops here; the next video makes it 5, adds 2500 coins
        // and sets the count back to 0.
        if (counter(slot) != target(slot)) return;
        int pays = slot < 4 ? kPays[slot] : 0;
        if (slot == 4) {
            // Entry 3 needs at least four entries. With fewer, the pay stays 0 and the count still
            // starts again.
            if (reward.size() > 3)
                pays = reward[3];
            else
                log().error("WatchVideoStore: no entry 3 in reward for slot 4");
        }
        Preferences::Instance().setCoins(Preferences::Instance().Coins() + pays);
        setCounter(slot, 0);
    });
    // Read back after the change, so a video that reached the target shows 0 here and not the
    // target.
    setLabel(watchvideoCount, "watchvideoCount", slot - 1, counter(slot));
    showMoney();
}

void WatchVideoStore::Watch1Success() { watchSuccess(1); }
void WatchVideoStore::Watch2Success() { watchSuccess(2); }
void WatchVideoStore::Watch3Success() { watchSuccess(3); }
void WatchVideoStore::Watch4Success() { watchSuccess(4); }

// The store's copy of the chain: the video network's video leaves time running. The
// result pays through the reward step, before the success line.
void WatchVideoStore::ShowRewardedAd() {
    log().info("50 Coins Adding");
    // The callback captures the context and not this object, so it does not depend on the store
    // still existing when the result arrives; the context has to outlive it.
    engine::Context& c = context();
    ShowAds::RewardedChain(
        c, [&c](engine::ShowResult r) { ShowAds::PayThroughRewardStep(c, r, true); }, false);
}

// Pays by the recorded slot like the button route, whereas HandleShowResult1 to 4 name their slot
// themselves.
void WatchVideoStore::HandleShowResult(engine::ShowResult result) { ShowAds::PayThroughRewardStep(context(), result, true); }

// The per-slot copies pay their slot on the store of the open scenes when the engine ad
// service's video finishes (the store that asked may be gone by then).
void WatchVideoStore::showRewardedFor(int slot) {
    ShowAds::RewardedChain(
        context(),
        payLiveScreen<WatchVideoStore>(context(),
                                       [slot](WatchVideoStore& store, engine::ShowResult r) { store.handleSlotResult(slot, r); }),
        true);
}

// Only a finished video counts towards the slot; a skipped or failed one leaves count and coins
// alone and is just logged.
void WatchVideoStore::handleSlotResult(int slot, engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Finished:
            watchSuccess(slot);
            log().info("The ad was successfully shown.");
            break;
        case engine::ShowResult::Skipped: log().info("The ad was skipped before reaching the end."); break;
        case engine::ShowResult::Failed: log().error("The ad failed to be shown."); break;
    }
}

void WatchVideoStore::ShowRewardedAd1() { showRewardedFor(1); }
void WatchVideoStore::ShowRewardedAd2() { showRewardedFor(2); }
void WatchVideoStore::ShowRewardedAd3() { showRewardedFor(3); }
void WatchVideoStore::ShowRewardedAd4() { showRewardedFor(4); }
void WatchVideoStore::HandleShowResult1(engine::ShowResult r) { handleSlotResult(1, r); }
void WatchVideoStore::HandleShowResult2(engine::ShowResult r) { handleSlotResult(2, r); }
void WatchVideoStore::HandleShowResult3(engine::ShowResult r) { handleSlotResult(3, r); }
void WatchVideoStore::HandleShowResult4(engine::ShowResult r) { handleSlotResult(4, r); }

VORMEL_REGISTER(WatchVideoStore) {
    type.field("numberOfvideo", &WatchVideoStore::numberOfvideo);
    type.field("reward", &WatchVideoStore::reward);
    type.field("watchvideoCount", &WatchVideoStore::watchvideoCount);
    type.field("TotalWatchVideoText", &WatchVideoStore::TotalWatchVideoText);
    type.field("money", &WatchVideoStore::money);
    type.field("videoStore", &WatchVideoStore::videoStore);
    type.field("mainPannel", &WatchVideoStore::mainPannel);
    type.field("erroPanel", &WatchVideoStore::erroPanel);
    type.field("gunStore", &WatchVideoStore::gunStore);
    // Slot i + 1 has its target numberOfvideo[i], its count label watchvideoCount[i] and
    // (slot 4) its pay reward[i]: the three lists go together.
    type.indexedLike("watchvideoCount", "numberOfvideo");
    type.indexedLike("numberOfvideo", "watchvideoCount");
    // watchSuccess reads only reward[3]; changing the first three entries does not alter what
    // slots 1 to 3 pay, which comes from kPays.
    type.indexedLike("reward", "numberOfvideo");
    type.method("BtnClick", &WatchVideoStore::BtnClick);
    type.method("Watch0Success", &WatchVideoStore::Watch0Success);
    type.method("Watch1Success", &WatchVideoStore::Watch1Success);
    type.method("Watch2Success", &WatchVideoStore::Watch2Success);
    type.method("Watch3Success", &WatchVideoStore::Watch3Success);
    type.method("Watch4Success", &WatchVideoStore::Watch4Success);
    type.method("ShowRewardedAd", &WatchVideoStore::ShowRewardedAd);
    type.method("HandleShowResult", &WatchVideoStore::HandleShowResult);
    type.method("ShowRewardedAd1", &WatchVideoStore::ShowRewardedAd1);
    type.method("ShowRewardedAd2", &WatchVideoStore::ShowRewardedAd2);
    type.method("ShowRewardedAd3", &WatchVideoStore::ShowRewardedAd3);
    type.method("ShowRewardedAd4", &WatchVideoStore::ShowRewardedAd4);
    type.method("HandleShowResult1", &WatchVideoStore::HandleShowResult1);
    type.method("HandleShowResult2", &WatchVideoStore::HandleShowResult2);
    type.method("HandleShowResult3", &WatchVideoStore::HandleShowResult3);
    type.method("HandleShowResult4", &WatchVideoStore::HandleShowResult4);
}
