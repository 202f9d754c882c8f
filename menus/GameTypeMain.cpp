/*
 * Turns button presses into stored preferences and panel changes. A difficulty button stores the
 * number of days and switches the descriptions; a mode button stores 1 for free mode or 2 for
 * challenge mode before it moves on. The choices live in Preferences and not in this component, so
 * they outlast the panel and the scene.
 */
#include "menus/GameTypeMain.h"

#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "state/Preferences.h"

// Once per load of the menu scene, when the panel is first shown: normal difficulty, and
// the first day.
void GameTypeMain::start() {
    Preferences::Instance().setDays(3);
    Preferences::Instance().setCurrentDays(0);
    description(0, true);
}

// An index past the end of the list is ignored, so a scene may supply fewer than three
// descriptions.
void GameTypeMain::description(size_t index, bool shown) {
    if (index < DiscPanel.size()) engine::setActive(DiscPanel[index], shown);
}

// Each difficulty button sets all three descriptions, not just its own, so the result does not
// depend on which one showed before. The days run 2, 3 and 4 from hard to easy.
void GameTypeMain::BtnHard() {
    Preferences::Instance().setDays(2);
    description(0, true);
    description(1, false);
    description(2, false);
}

void GameTypeMain::BtnNormal() {
    Preferences::Instance().setDays(3);
    description(0, false);
    description(1, true);
    description(2, false);
}

void GameTypeMain::BtnEasy() {
    Preferences::Instance().setDays(4);
    description(0, false);
    description(1, false);
    description(2, true);
}

// The mode is stored before the scene load is requested, so code in the new scene can already read
// it.
void GameTypeMain::BtnFreeMode() {
    engine::setActive(LoadingPanel, true);
    Preferences::Instance().setGameMode(1);
    world().loadScene(FreeModeScene);
}

void GameTypeMain::BtnChallengeMode() {
    Preferences::Instance().setGameMode(2);
    engine::setActive(LeveSelectionPanel, true);
    engine::setActive(GameTypePanel, false);
}

// A difficulty chosen before going back stays stored; only the panels change.
void GameTypeMain::BtnBack() {
    engine::setActive(MainMenu, true);
    engine::setActive(GameTypePanel, false);
}

// Hides the object this component sits on, while the other buttons hide GameTypePanel; the scene
// decides whether the two are the same object.
void GameTypeMain::Btn_Conti_Mode() {
    sceneObject().setActive(false);
    engine::setActive(tipsPanel, true);
}

void GameTypeMain::Btn_Conti_Tips() { engine::setActive(LoadingPanel, true); }

// Records the watched video as 1 and then puts the free-mode button in place of the video button.
void GameTypeMain::FreeModeVideoSuccess() {
    Preferences::Instance().setFreeModeVideo(1);
    engine::setActive(btnFreeMode, true);
    engine::setActive(btnFreeModeVideo, false);
    log().info("Video Watched");
}

void GameTypeMain::BtnFreeModeVideo() {}

void GameTypeMain::dufficultDiscrition() {}

void GameTypeMain::ShowThisModeDis(int) {}

VORMEL_REGISTER(GameTypeMain) {
    type.field("LeveSelectionPanel", &GameTypeMain::LeveSelectionPanel);
    type.field("GameTypePanel", &GameTypeMain::GameTypePanel);
    type.field("LoadingPanel", &GameTypeMain::LoadingPanel);
    type.field("MainMenu", &GameTypeMain::MainMenu);
    type.field("tipsPanel", &GameTypeMain::tipsPanel);
    type.field("DiscPanel", &GameTypeMain::DiscPanel);
    type.field("btnFreeModeVideo", &GameTypeMain::btnFreeModeVideo);
    type.field("btnFreeMode", &GameTypeMain::btnFreeMode);
    type.field("FreeModeScene", &GameTypeMain::FreeModeScene);
    type.method("BtnHard", &GameTypeMain::BtnHard);
    type.method("BtnNormal", &GameTypeMain::BtnNormal);
    type.method("BtnEasy", &GameTypeMain::BtnEasy);
    type.method("BtnFreeMode", &GameTypeMain::BtnFreeMode);
    type.method("BtnChallengeMode", &GameTypeMain::BtnChallengeMode);
    type.method("BtnBack", &GameTypeMain::BtnBack);
    type.method("Btn_Conti_Mode", &GameTypeMain::Btn_Conti_Mode);
    type.method("Btn_Conti_Tips", &GameTypeMain::Btn_Conti_Tips);
    type.method("FreeModeVideoSuccess", &GameTypeMain::FreeModeVideoSuccess);
    type.method("BtnFreeModeVideo", &GameTypeMain::BtnFreeModeVideo);
    type.method("dufficultDiscrition", &GameTypeMain::dufficultDiscrition);
    type.method("ShowThisModeDis", &GameTypeMain::ShowThisModeDis);
}
