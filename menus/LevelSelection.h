// The level-selection panel: one slot per level, showing its playable button when the
// level is open, a watch-video button for the first closed level and a locked button for
// the rest. A level press stores the level and fills a loading bar over about 11 s before
// the level scene loads; a locked press shows a message for 2 s.
#pragma once

#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "monetization/RewardScreen.h"

class LevelSelection : public engine::Component, public RewardScreen {
public:
    engine::AudioClip BtnClickClip;              // click sound of the buttons
    engine::AudioSource* srcBtnClick = nullptr;  // made at start on this object
    engine::SceneObject* pleaseWaitPannel = nullptr;
    engine::SceneObject* GameTypePannel = nullptr;
    engine::SceneObject* levelSelectionPannel = nullptr;
    engine::SceneObject* MessagePannel = nullptr;
    std::vector<engine::SceneObject*> BtnLevels;  // index = level number - 1
    std::vector<engine::SceneObject*> BtnLocked;
    std::vector<engine::SceneObject*> BtnVideo;
    std::string LevelBasedScene;
    engine::Image* Loadingbar = nullptr;
    bool loadingcall = false;
    int VideoPosition = 0;  // the slot that shows the watch-video button
    int numToUnlock = 0;    // the level that OnSuccessWatchVideo opens
    // Not set in the scene: the level whose video is running (0 for none). The reward step
    // opens it instead of paying a video-store slot.
    int videoForLevel = 0;
    static float LoadingHealth;  // loading progress, 0 to 10

    void start() override;
    void update() override;

    void SelectLevelPress(int levelNum);
    void btnLocked();
    void btn_back();
    // The video button of level `Num` (the level after the highest open one): runs the
    // rewarded-video chain; a finished video opens the level through the reward step.
    void VideoWatched(int Num);
    // The engine ad service's result for the level video; a video that did not finish
    // leaves the level closed and stops waiting.
    void HandleShowResult(engine::ShowResult result);
    void OnSuccessWatchVideo();
    // RewardScreen: a video for a level opens it.
    Turn rewardTurn() const override { return Turn::Waiting; }
    bool takeReward() override;
    // Hides the locked-level message 2 seconds after the press.
    engine::Sequence wait();

private:
    void PlaySound();
    void slot(std::vector<engine::SceneObject*>& buttons, int k, bool shown);
};
