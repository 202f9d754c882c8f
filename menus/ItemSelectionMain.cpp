/*
 * Steps through a list of items and keeps the price, lock, unlock button and play button in line
 * with whether the item on display is owned. The index i is the shared state: btnNext and btnPrev
 * move it, BtnUnLock buys that item and Btnplay stores it as the selection. Ownership and coins
 * live in Preferences and are read again for each display, so the panel holds no balance of its
 * own. Each operation that indexes the lists makes a Range and hands it to its helpers.
 */
#include "menus/ItemSelectionMain.h"

#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "monetization/ShowAds.h"
#include "state/Preferences.h"

// Where the game would index `ItemsList` or `PricesList` out of their range (an empty list,
// or a list shorter than the items), the one step is skipped with a single error line
// for the operation, and every other step still runs.
class ItemSelectionMain::Range {
public:
    // One Range covers one operation, because reported_ lives as long as the object. With both
    // lists empty and a locked item, btnNext misses three times but logs once.
    Range(engine::Log& log, const char* operation) : log_(log), operation_(operation) {}
    template <class T>
    T* at(std::vector<T>& list, const char* name, int index) {
        // The sign is tested before the cast to size_t, where -1 would become a huge index. The
        // returned pointer aims into the list itself, so it holds only until the list changes
        // size.
        if (index >= 0 && index < static_cast<int>(list.size())) return &list[static_cast<size_t>(index)];
        if (!reported_)
            log_.error("ItemSelectionMain." + std::string(operation_) + ": no entry " + engine::toText(index) + " in " + name +
                       ", which has " + engine::toText(static_cast<int>(list.size())));
        reported_ = true;
        return nullptr;
    }

private:
    engine::Log& log_;
    const char* operation_;
    bool reported_ = false;
};

void ItemSelectionMain::start() {
    // This Range covers the first showItem only. showNewItem makes its own, so empty lists can
    // give one error line for each of the two operations.
    Range range(log(), "start");
    showItem(range, 0, true);
    srcBtnClick = sceneObject().addComponent<engine::AudioSource>();
    // The first display state is computed for item 0 when the panel opens, so the price
    // tag, the lock and the buttons never depend on how the scene left them.
    showNewItem(0);
}

// Reading the balance on each update makes coins added elsewhere, as by RewardedCoinsSuccess,
// appear without a further call.
void ItemSelectionMain::update() { showCoins(); }

void ItemSelectionMain::showCoins() {
    if (TotalCoins) TotalCoins->text = "$ " + engine::toText(Preferences::Instance().Coins());
}

void ItemSelectionMain::PlaySound() {
    if (!srcBtnClick) return;
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void ItemSelectionMain::showItem(Range& range, int item, bool shown) {
    if (engine::SceneObject** o = range.at(ItemsList, "ItemsList", item)) engine::setActive(*o, shown);
}

void ItemSelectionMain::readUnlocked() {
    // These two members are copies of the stored list. Whether an item is unlocked is asked of
    // Preferences, so changing the copies unlocks nothing.
    UnlockItems = Preferences::Instance().UnlockedItems();
    UnlockedItemsList = engine::splitCommas(UnlockItems);
}

void ItemSelectionMain::displayUnlocked() {
    // These four states are the exact opposite of those displayItem sets for a locked item. Keep
    // both sets complete, or the play and unlock buttons could show together.
    engine::setActive(priceImg, false);
    engine::setActive(btnUnloack, false);
    engine::setActive(LockImage, false);
    engine::setActive(btnPlay, true);
}

void ItemSelectionMain::showNewItem(int item) {
    Range range(log(), "showNewItem");
    displayItem(range, item);
}

void ItemSelectionMain::displayItem(Range& range, int item) {
    readUnlocked();
    if (Preferences::Instance().isItemUnlocked(item)) {
        displayUnlocked();
        return;
    }
    // A missing price skips only the text. The lines below still run, so a locked item keeps its
    // play button hidden.
    if (int* price = range.at(PricesList, "PricesList", item); price && Price) Price->text = engine::toText(*price);
    engine::setActive(priceImg, true);
    engine::setActive(btnUnloack, true);
    engine::setActive(LockImage, true);
    engine::setActive(btnPlay, false);
}

void ItemSelectionMain::btnNext() {
    Range range(log(), "btnNext");
    readUnlocked();
    log().info(engine::toText(i));
    // The old item must be hidden before i moves, since its index is not kept anywhere else.
    showItem(range, i, false);
    // Wraps from the last item to the first: three items give 0, 1, 2, 0. The size is cast to int
    // before the subtraction, so an empty list compares 0 < -1 and leaves i at 0 instead of
    // wrapping around as an unsigned value.
    if (i < static_cast<int>(ItemsList.size()) - 1)
        ++i;
    else
        i = 0;
    showItem(range, i, true);
    displayItem(range, i);
    PlaySound();
}

void ItemSelectionMain::btnPrev() {
    Range range(log(), "btnPrev");
    log().info(engine::toText(i));
    showItem(range, i, false);
    // Stops at the first item instead of wrapping: from 2, three presses give 1, 0, 0.
    if (i >= 1)
        --i;
    else
        i = 0;
    showItem(range, i, true);
    PlaySound();
    displayItem(range, i);
}

void ItemSelectionMain::BtnUnLock() {
    Preferences& prefs = Preferences::Instance();
    Range range(log(), "BtnUnLock");
    // The order of the tests matters: ownership comes first, then whether a price exists, and only
    // then is the price read. The pointer declared in the second test stays in scope for the later
    // branches.
    if (prefs.isItemUnlocked(i)) {
        // Already bought (a second press of a button on its way out): nothing is charged
        // and the list gets no second entry.
        displayUnlocked();
    } else if (int* price = range.at(PricesList, "PricesList", i); !price) {
        // No price to compare: nothing is spent or unlocked.
    } else if (prefs.Coins() < *price) {
        // Only a balance below the price ends here, so 100 coins buy an item that costs 100 and 99
        // do not.
        log().info("No Money");
        engine::setActive(noMoney, true);
        startSequence(wait());
    } else {
        // Reached only with a price that the balance covers. The item and its price go to
        // Preferences in one call.
        prefs.buyItem(i, *price);
        displayUnlocked();
    }
    showCoins();
    PlaySound();
}

engine::Sequence ItemSelectionMain::wait() {
    // Suspends this sequence alone; BtnUnLock goes on to refresh the coins and play its sound
    // while the message stays up.
    co_await engine::seconds(2);
    engine::setActive(noMoney, false);
}

void ItemSelectionMain::Btnplay() {
    PlaySound();
    Preferences::Instance().setItemselected(i);
    log().info("Item Selected" + engine::toText(Preferences::Instance().Itemselected()));
    engine::setActive(Itemselection, false);
    engine::setActive(GameType, true);
}

void ItemSelectionMain::BtnMianMenu() {
    PlaySound();
    engine::setActive(MainMenu, true);
    engine::setActive(Itemselection, false);
}

// The rewarded-video chain, with this screen's result callback; the video network's video
// stops game time. The reward is the video-store slot recorded last.
void ItemSelectionMain::BtnRewardedVideo() {
    PlaySound();
    // The callback holds the context and not this object, so a result that comes after the panel
    // is gone does not touch it.
    engine::Context& c = context();
    ShowAds::RewardedChain(
        c, [&c](engine::ShowResult r) { ShowAds::PayThroughRewardStep(c, r); }, true);
}

// Uses the same reward step as the callback in BtnRewardedVideo, so both ways of receiving a
// result follow one rule.
void ItemSelectionMain::HandleShowResult(engine::ShowResult result) { ShowAds::PayThroughRewardStep(context(), result); }

// Adds to the current balance: 250 coins and the default reward give 350.
void ItemSelectionMain::RewardedCoinsSuccess() {
    Preferences::Instance().setCoins(Preferences::Instance().Coins() + RewardedCoins);
}

VORMEL_REGISTER(ItemSelectionMain) {
    type.field("BtnClickClip", &ItemSelectionMain::BtnClickClip);
    type.state("srcBtnClick", &ItemSelectionMain::srcBtnClick);
    type.field("ItemsList", &ItemSelectionMain::ItemsList);
    type.field("PricesList", &ItemSelectionMain::PricesList);
    // Entry k of PricesList is the price of entry k of ItemsList.
    type.indexedLike("PricesList", "ItemsList");
    type.field("MainMenu", &ItemSelectionMain::MainMenu);
    type.field("GameType", &ItemSelectionMain::GameType);
    type.field("Itemselection", &ItemSelectionMain::Itemselection);
    type.field("btnUnloack", &ItemSelectionMain::btnUnloack);
    type.field("btnPlay", &ItemSelectionMain::btnPlay);
    type.field("priceImg", &ItemSelectionMain::priceImg);
    type.field("noMoney", &ItemSelectionMain::noMoney);
    type.field("LockImage", &ItemSelectionMain::LockImage);
    type.state("i", &ItemSelectionMain::i);
    type.field("TotalCoins", &ItemSelectionMain::TotalCoins);
    type.field("Price", &ItemSelectionMain::Price);
    type.state("UnlockItems", &ItemSelectionMain::UnlockItems);
    type.state("UnlockedItemsList", &ItemSelectionMain::UnlockedItemsList);
    type.field("RewardedCoins", &ItemSelectionMain::RewardedCoins);
    type.method("btnNext", &ItemSelectionMain::btnNext);
    type.method("btnPrev", &ItemSelectionMain::btnPrev);
    type.method("BtnUnLock", &ItemSelectionMain::BtnUnLock);
    type.method("Btnplay", &ItemSelectionMain::Btnplay);
    type.method("BtnMianMenu", &ItemSelectionMain::BtnMianMenu);
    type.method("BtnRewardedVideo", &ItemSelectionMain::BtnRewardedVideo);
    type.method("showNewItem", &ItemSelectionMain::showNewItem);
    type.method("wait", &ItemSelectionMain::wait);
    type.method("HandleShowResult", &ItemSelectionMain::HandleShowResult);
    type.method("RewardedCoinsSuccess", &ItemSelectionMain::RewardedCoinsSuccess);
}
