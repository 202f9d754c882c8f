#include "menus/ItemSelectionMain.h"

#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "state/Preferences.h"

namespace {
void show(engine::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}
}  // namespace

void ItemSelectionMain::start() {
    showItem(0, true);
    srcBtnClick = sceneObject().addComponent<engine::AudioSource>();
    // The panel opens on item 0, which is always unlocked: the play button shows.
    showNewItem(i);
}

void ItemSelectionMain::update() { showCoins(); }

void ItemSelectionMain::showCoins() {
    if (TotalCoins) TotalCoins->text = "$ " + engine::toText(Preferences::Instance().Coins());
}

void ItemSelectionMain::PlaySound() {
    if (!srcBtnClick) return;
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void ItemSelectionMain::showItem(int item, bool shown) {
    if (item >= 0 && item < static_cast<int>(ItemsList.size())) show(ItemsList[item], shown);
}

void ItemSelectionMain::readUnlocked() {
    UnlockItems = Preferences::Instance().UnlockedItems();
    UnlockedItemsList = engine::splitCommas(UnlockItems);
}

void ItemSelectionMain::displayUnlocked() {
    show(priceImg, false);
    show(btnUnloack, false);
    show(LockImage, false);
    show(btnPlay, true);
}

void ItemSelectionMain::displayLocked(int item) {
    if (Price && item >= 0 && item < static_cast<int>(PricesList.size()))
        Price->text = engine::toText(PricesList[item]);
    show(priceImg, true);
    show(btnUnloack, true);
    show(LockImage, true);
    show(btnPlay, false);
}

void ItemSelectionMain::showNewItem(int item) {
    readUnlocked();
    std::string wanted = engine::toText(item);
    for (const std::string& entry : UnlockedItemsList)
        if (entry == wanted) {
            displayUnlocked();
            return;
        }
    displayLocked(item);
}

void ItemSelectionMain::btnNext() {
    if (ItemsList.empty()) return;
    readUnlocked();
    log().info(engine::toText(i));
    showItem(i, false);
    if (i < static_cast<int>(ItemsList.size()) - 1) ++i;
    else i = 0;
    showItem(i, true);
    showNewItem(i);
    PlaySound();
}

void ItemSelectionMain::btnPrev() {
    if (ItemsList.empty()) return;
    log().info(engine::toText(i));
    showItem(i, false);
    if (i >= 1) --i;
    else i = 0;
    showItem(i, true);
    PlaySound();
    showNewItem(i);
}

void ItemSelectionMain::BtnUnLock() {
    Preferences& prefs = Preferences::Instance();
    if (i < 0 || i >= static_cast<int>(PricesList.size())) {
        log().error("Item " + engine::toText(i) + " has no price");
        return;
    }
    if (prefs.isItemUnlocked(i)) {
        // Already bought (a second press of a button on its way out): nothing is charged.
        displayUnlocked();
    } else if (prefs.Coins() < PricesList[i]) {
        log().info("No Money");
        show(noMoney, true);
        startSequence(wait());
    } else {
        prefs.setCoins(prefs.Coins() - PricesList[i]);
        prefs.setUnlockedItems(prefs.UnlockedItems() + "," + engine::toText(i));
        displayUnlocked();
    }
    showCoins();
    PlaySound();
}

engine::Sequence ItemSelectionMain::wait() {
    co_await engine::seconds(2);
    show(noMoney, false);
}

void ItemSelectionMain::Btnplay() {
    PlaySound();
    Preferences::Instance().setItemselected(i);
    log().info("Item Selected" + engine::toText(Preferences::Instance().Itemselected()));
    show(Itemselection, false);
    show(GameType, true);
}

void ItemSelectionMain::BtnMianMenu() {
    PlaySound();
    show(MainMenu, true);
    show(Itemselection, false);
}

// The rewarded-video request runs through the ad networks, which the ads part of the
// game supplies; until it is there the button only clicks.
void ItemSelectionMain::BtnRewardedVideo() { PlaySound(); }

void ItemSelectionMain::HandleShowResult(int result) {
    switch (result) {
        case 0: log().error("The ad failed to be shown."); break;
        case 1: log().info("The ad was skipped before reaching the end."); break;
        case 2: log().info("The ad was successfully shown."); break;
        default: log().error("Unknown rewarded video result " + engine::toText(result)); break;
    }
}

void ItemSelectionMain::RewardedCoinsSuccess() {
    Preferences::Instance().setCoins(Preferences::Instance().Coins() + RewardedCoins);
}

VORMEL_REGISTER(ItemSelectionMain) {
    type.field("BtnClickClip", &ItemSelectionMain::BtnClickClip);
    type.field("srcBtnClick", &ItemSelectionMain::srcBtnClick);
    type.field("ItemsList", &ItemSelectionMain::ItemsList);
    type.field("PricesList", &ItemSelectionMain::PricesList);
    type.field("MainMenu", &ItemSelectionMain::MainMenu);
    type.field("GameType", &ItemSelectionMain::GameType);
    type.field("Itemselection", &ItemSelectionMain::Itemselection);
    type.field("btnUnloack", &ItemSelectionMain::btnUnloack);
    type.field("btnPlay", &ItemSelectionMain::btnPlay);
    type.field("priceImg", &ItemSelectionMain::priceImg);
    type.field("noMoney", &ItemSelectionMain::noMoney);
    type.field("LockImage", &ItemSelectionMain::LockImage);
    type.field("i", &ItemSelectionMain::i);
    type.field("TotalCoins", &ItemSelectionMain::TotalCoins);
    type.field("Price", &ItemSelectionMain::Price);
    type.field("UnlockItems", &ItemSelectionMain::UnlockItems);
    type.field("UnlockedItemsList", &ItemSelectionMain::UnlockedItemsList);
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
