// The video store panel: five watch slots paid by finished rewarded videos. Slot 0 pays
// 50 coins a video; slots 1 to 4 count videos (the "GetWatchVideo1".."4" records) and pay
// 1000, 2500, 4000 and `reward[3]` coins when the count reaches its target
// (`numberOfvideo[slot - 1]`), then count again from 0.
//
// The watch buttons ("watc0".."watc4", through BtnClick) record their slot in
// GlobalConstant::watchVideo and run the rewarded-video chain when there is a network
// connection, else show the no-connection message. ShowRewardedAd1..4 run the chain for
// one slot directly, paying that slot when the engine ad service reports the video
// finished.
#pragma once

#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "monetization/RewardScreen.h"

class WatchVideoStore : public engine::Component, public RewardScreen {
public:
    std::vector<int> numberOfvideo;                   // targets of slots 1 to 4
    std::vector<int> reward;                          // entry 3: coins of slot 4
    std::vector<engine::Label*> watchvideoCount;      // counts of slots 1 to 4
    std::vector<engine::Label*> TotalWatchVideoText;  // targets of slots 1 to 3
    engine::Label* money = nullptr;                   // the coin balance
    engine::SceneObject* videoStore = nullptr;
    engine::SceneObject* mainPannel = nullptr;
    engine::SceneObject* erroPanel = nullptr;
    engine::SceneObject* gunStore = nullptr;

    void start() override;
    void update() override;

    void BtnClick(std::string name);
    void Watch0Success();
    void Watch1Success();
    void Watch2Success();
    void Watch3Success();
    void Watch4Success();
    void ShowRewardedAd();
    void HandleShowResult(engine::ShowResult result);
    void ShowRewardedAd1();
    void ShowRewardedAd2();
    void ShowRewardedAd3();
    void ShowRewardedAd4();
    void HandleShowResult1(engine::ShowResult result);
    void HandleShowResult2(engine::ShowResult result);
    void HandleShowResult3(engine::ShowResult result);
    void HandleShowResult4(engine::ShowResult result);

    // RewardScreen: any finished video pays the slot recorded last (0 to 4).
    Turn rewardTurn() const override { return Turn::StandingBy; }
    bool takeReward() override;

private:
    void watchSuccess(int slot);
    void showRewardedFor(int slot);
    void handleSlotResult(int slot, engine::ShowResult result);
    int target(int slot);
    void setLabel(std::vector<engine::Label*>& labels, const char* name, int index, int value);
    void showMoney();
};
