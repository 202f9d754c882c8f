/*
 * Lays out the level slots from the stored unlock count, then handles level presses and the videos
 * that open further levels. A press in SelectLevelPress only stores the level and sets
 * loadingcall; update then fills the bar and loads the scene. VideoWatched notes the level in
 * videoForLevel and starts the ad chain, and takeReward later uses up that number and opens the
 * level through OnSuccessWatchVideo. VideoPosition and numToUnlock move on together, so the video
 * button always sits on the next closed level.
 */
#include "menus/LevelSelection.h"

#include "engine/context.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/world.h"
#include "monetization/ShowAds.h"
#include "state/Preferences.h"

// Being static, the value outlives the panel, which is why SelectLevelPress sets it back to 0 for
// each load.
float LevelSelection::LoadingHealth = 0;

void LevelSelection::slot(std::vector<engine::SceneObject*>& buttons, int k, bool shown) {
    // An index out of range or an empty slot is skipped, so callers can pass the same k to all
    // three lists even if their lengths differ.
    if (k >= 0 && k < static_cast<int>(buttons.size()) && buttons[k]) buttons[k]->setActive(shown);
}

void LevelSelection::start() {
    srcBtnClick = sceneObject().addComponent<engine::AudioSource>();
    loadingcall = false;
    if (pleaseWaitPannel) pleaseWaitPannel->setActive(false);
    int unlocked = Preferences::Instance().LevelUnlock();
    int n = static_cast<int>(BtnLevels.size());
    for (int k = 0; k < n; ++k) {
        // Slot k stands for level k + 1. With 3 levels unlocked, slots 0 to 2 are playable, slot 3
        // onward is locked and VideoPosition ends at 3.
        if (k > unlocked - 1) {
            slot(BtnLevels, k, false);
            slot(BtnLocked, k, true);
            slot(BtnVideo, k, false);
        } else {
            slot(BtnLevels, k, true);
            slot(BtnLocked, k, false);
            slot(BtnVideo, k, false);
            VideoPosition = k + 1;
        }
    }
    // Turns the first locked slot into the video slot. When all levels are open VideoPosition
    // equals n and no slot changes.
    if (VideoPosition < n) {
        slot(BtnLocked, VideoPosition, false);
        slot(BtnVideo, VideoPosition, true);
    }
    // The level that a completed video for the slot showing the video button opens.
    numToUnlock = VideoPosition + 1;
}

void LevelSelection::update() {
    if (!loadingcall) return;
    if (pleaseWaitPannel) pleaseWaitPannel->setActive(true);
    // Progress grows by 0.9 per second of delta time, so it reaches 10 after about 11.1 seconds.
    // Dividing by 10 turns it into the bar's fill from 0 to 1.
    LoadingHealth += time().deltaTime() * 0.9f;
    if (Loadingbar) Loadingbar->fillAmount = LoadingHealth / 10;
    if (LoadingHealth >= 10) {
        world().loadScene(LevelBasedScene);
        // Without this, a further update before the scene changes would ask for the load again.
        loadingcall = false;
    }
}

void LevelSelection::PlaySound() {
    if (!srcBtnClick) return;
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void LevelSelection::SelectLevelPress(int levelNum) {
    PlaySound();
    loadingcall = true;
    Preferences::Instance().setLevel(levelNum);
    LoadingHealth = 0;
}

void LevelSelection::btnLocked() {
    if (MessagePannel) MessagePannel->setActive(true);
    startSequence(wait());
}

engine::Sequence LevelSelection::wait() {
    co_await engine::seconds(2);
    if (MessagePannel) MessagePannel->setActive(false);
}

void LevelSelection::btn_back() {
    PlaySound();
    // Drops a level video still pending, so takeReward declines a result that comes after the
    // player has left.
    videoForLevel = 0;
    if (GameTypePannel) GameTypePannel->setActive(true);
    if (levelSelectionPannel) levelSelectionPannel->setActive(false);
}

void LevelSelection::VideoWatched(int Num) {
    PlaySound();
    // Accepts only the level after the open ones: with VideoPosition 3 that is level 4. The second
    // test stops a press when all levels are open and the next number lies past the list.
    if (Num != VideoPosition + 1 || Num > static_cast<int>(BtnLevels.size())) return;
    videoForLevel = Num;
    // The level number is already set when the chain starts, so it is in place whenever the result
    // comes. Neither callback captures this: the first is handed the screen as a parameter and the
    // second needs only the context.
    engine::Context& c = context();
    auto served = ShowAds::RewardedChain(c,
                                         payLiveScreen<LevelSelection>(
                                             c, [](LevelSelection& levels, engine::ShowResult r) { levels.HandleShowResult(r); },
                                             [&c](engine::ShowResult r) { ShowAds::PayThroughRewardStep(c, r); }),
                                         true);
    // With no video served there is nothing to wait for, and a number left here would let a later,
    // unrelated reward open the level.
    if (served == ShowAds::Served::Nothing) videoForLevel = 0;
}

void LevelSelection::HandleShowResult(engine::ShowResult result) {
    // Must come before the reward step, so that takeReward finds no level waiting after an
    // unfinished video. A finished one keeps its number until takeReward uses it.
    if (result != engine::ShowResult::Finished) videoForLevel = 0;
    ShowAds::PayThroughRewardStep(context(), result);
}

bool LevelSelection::takeReward() {
    if (videoForLevel <= 0) return false;
    numToUnlock = videoForLevel;
    // Cleared as it is used, so one video opens one level and a second call returns false.
    videoForLevel = 0;
    OnSuccessWatchVideo();
    return true;
}

void LevelSelection::OnSuccessWatchVideo() {
    int n = numToUnlock;
    int count = static_cast<int>(BtnLevels.size());
    if (n < 1 || n > count) return;
    slot(BtnVideo, n - 1, false);
    slot(BtnLevels, n - 1, true);
    Preferences::Instance().setLevelUnlock(n);
    // With 5 levels, opening level 3 shows slot 2 as playable and turns slot 3 from locked to
    // video; VideoPosition becomes 3 and numToUnlock 4. Opening level 5 has no next slot to
    // change.
    if (n < count) {
        slot(BtnLocked, n, false);
        slot(BtnVideo, n, true);
    }
    VideoPosition = n;
    numToUnlock = n + 1;
    log().info("Watching Video");
}

VORMEL_REGISTER(LevelSelection) {
    type.field("BtnClickClip", &LevelSelection::BtnClickClip);
    type.state("srcBtnClick", &LevelSelection::srcBtnClick);
    type.field("pleaseWaitPannel", &LevelSelection::pleaseWaitPannel);
    type.field("GameTypePannel", &LevelSelection::GameTypePannel);
    type.field("levelSelectionPannel", &LevelSelection::levelSelectionPannel);
    type.field("MessagePannel", &LevelSelection::MessagePannel);
    type.field("BtnLevels", &LevelSelection::BtnLevels);
    type.field("BtnLocked", &LevelSelection::BtnLocked);
    type.field("BtnVideo", &LevelSelection::BtnVideo);
    type.indexedLike("BtnLocked", "BtnLevels");
    type.indexedLike("BtnVideo", "BtnLevels");
    type.field("LevelBasedScene", &LevelSelection::LevelBasedScene);
    type.field("Loadingbar", &LevelSelection::Loadingbar);
    type.state("loadingcall", &LevelSelection::loadingcall);
    type.state("VideoPosition", &LevelSelection::VideoPosition);
    type.state("numToUnlock", &LevelSelection::numToUnlock);
    type.staticField("LoadingHealth", &LevelSelection::LoadingHealth);
    type.method("SelectLevelPress", &LevelSelection::SelectLevelPress);
    type.method("btnLocked", &LevelSelection::btnLocked);
    type.method("btn_back", &LevelSelection::btn_back);
    type.method("VideoWatched", &LevelSelection::VideoWatched);
    type.method("HandleShowResult", &LevelSelection::HandleShowResult);
    type.method("OnSuccessWatchVideo", &LevelSelection::OnSuccessWatchVideo);
    type.method("wait", &LevelSelection::wait);
}
