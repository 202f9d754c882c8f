// The character-item panel: steps through the items, shows a locked item's price and its
// unlock button or an unlocked item's play button, spends coins on an unlock, stores the
// chosen item, and offers a rewarded video.
#pragma once

#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

class ItemSelectionMain : public engine::Component {
public:
    engine::AudioClip BtnClickClip;               // click sound of the buttons
    engine::AudioSource* srcBtnClick = nullptr;   // made at start on this object
    std::vector<engine::SceneObject*> ItemsList;  // index = item index
    std::vector<int> PricesList;                  // coins, one per item
    engine::SceneObject* MainMenu = nullptr;
    engine::SceneObject* GameType = nullptr;
    engine::SceneObject* Itemselection = nullptr;
    engine::SceneObject* btnUnloack = nullptr;
    engine::SceneObject* btnPlay = nullptr;
    engine::SceneObject* priceImg = nullptr;
    engine::SceneObject* noMoney = nullptr;
    engine::SceneObject* LockImage = nullptr;
    int i = 0;  // the item on display
    engine::Label* TotalCoins = nullptr;
    engine::Label* Price = nullptr;
    std::string UnlockItems;
    std::vector<std::string> UnlockedItemsList;
    int RewardedCoins = 100;

    void start() override;
    void update() override;

    void btnNext();
    void btnPrev();
    void BtnUnLock();
    void Btnplay();
    void BtnMianMenu();
    void BtnRewardedVideo();
    void showNewItem(int i);
    // Hides the not-enough-coins message 2 seconds after it showed.
    engine::Sequence wait();
    // The engine ad service's result for the rewarded video: a finished one pays through
    // the reward step (as the video-store slot recorded last).
    void HandleShowResult(engine::ShowResult result);
    void RewardedCoinsSuccess();

private:
    class Range;
    void PlaySound();
    void readUnlocked();
    void displayUnlocked();
    void displayItem(Range& range, int item);
    void showItem(Range& range, int item, bool shown);
    void showCoins();
};
