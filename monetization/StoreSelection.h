// The store screen of the main menu: three video packs with their progress ("3/5") and
// the coin balance. Each pack counts finished videos (FirstPack, SecondPack, ThirdPack of
// the game state) and pays `Coins[pack]` when the count reaches `Videos[pack]`, then
// starts again from 0.
//
// The four video buttons run the rewarded-video chain for their pack (or, for
// BtnRewardedVideo, for 50 coins); a finished video pays it through the reward step,
// which takes a store waiting for its video before the video-store slot.
#pragma once

#include <vector>

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "monetization/RewardScreen.h"

class StoreSelection : public engine::Component, public RewardScreen {
public:
    std::vector<int> Videos;  // videos each pack needs
    std::vector<int> Coins;   // coins each pack pays
    engine::Label* pack1 = nullptr;
    engine::Label* pack2 = nullptr;
    engine::Label* pack3 = nullptr;
    engine::Label* coinsText = nullptr;
    engine::SceneObject* StorePanel = nullptr;
    engine::SceneObject* MainMenu = nullptr;
    // Not set in the scene: the video running for this store (1 to 3 a pack, 4 the
    // rewarded coins; 0 none).
    int videoFor = 0;

    void start() override;
    void update() override;

    void BackBtn();
    void SuccessFirstPackVideo();
    void SuccessSecondPackVideo();
    void SuccessThirdPackVideo();
    void RewardedCoinsSuccess();
    void FirstPackVideo();
    void SecondPackVideo();
    void ThirdPackVideo();
    void BtnRewardedVideo();
    // The engine ad service's result for the store's video; one that did not finish stops
    // the waiting.
    void HandleShowResult(engine::ShowResult result);
    // Pays the video the store waits for (the reward step calls it); false when none.
    bool payPendingVideo();
    // RewardScreen: a pack's video is this screen's own.
    Turn rewardTurn() const override { return Turn::Waiting; }
    bool takeReward() override { return payPendingVideo(); }

private:
    void packSuccess(int pack);
    void requestVideo(int what);
    int entry(const std::vector<int>& list, const char* name, int index, int fallback);
};
