/*
 * Runs the day cycle as a poll in update over flags shared with other components. A death report
 * either moves the counters in Preferences on and reloads the scene, or is passed to GameManager
 * as a flag. The panel to show is picked from those saved counters at start, so they must be
 * written before the load.
 */
#include "game/control/DaysController.h"

#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "game/control/GameManager.h"
#include "game/enemy/VormelDetection.h"
#include "state/Preferences.h"

void DaysController::start() {
    VormelDetection::playerDead = false;
    const int day = Preferences::Instance().CurrentDays();
    engine::SceneObject* panel = nullptr;
    // The sign is tested before the cast, since a negative day would become a huge index. An empty
    // entry leaves panel null too.
    if (day >= 0 && static_cast<size_t>(day) < daysPanel.size() && daysPanel[static_cast<size_t>(day)])
        panel = &daysPanel[static_cast<size_t>(day)]->sceneObject();
    if (panel)
        panel->setActive(true);
    else
        log().warning("DaysController: no day panel for day " + engine::toText(day));
    if (panelCamera) panelCamera->setActive(true);
    startSequence(StartGame(2, panel));
}

void DaysController::update() {
    // The next day is on its way (startScene has begun): a further death until it loads
    // costs nothing, and the next day's start clears it.
    if (nextDayLoading_) return;
    if (!VormelDetection::playerDead) return;
    Preferences& prefs = Preferences::Instance();
    if (prefs.Days() != 0) {
        // With Days 2 and CurrentDays 0, a death stores 1 and 1, and the next start picks
        // daysPanel[1].
        VormelDetection::playerDead = false;
        prefs.setDays(prefs.Days() - 1);
        prefs.setCurrentDays(prefs.CurrentDays() + 1);
        startSequence(startScene(5));
    } else {
        // playerDead stays set here, so this repeats each frame; GameManager::update starts its
        // sequence only once.
        GameManager::isGameOver = true;
    }
}

engine::Sequence DaysController::StartGame(float time, engine::SceneObject* objectForHide) {
    co_await engine::seconds(time);
    if (objectForHide) objectForHide->setActive(false);
    if (panelCamera) panelCamera->setActive(false);
    if (animCam) animCam->setActive(true);
}

engine::Sequence DaysController::startScene(float time) {
    nextDayLoading_ = true;
    co_await engine::seconds(time);
    world().loadScene("GamePlay");
}

VORMEL_REGISTER(DaysController) {
    type.field("daysPanel", &DaysController::daysPanel);
    type.field("animCam", &DaysController::animCam);
    type.field("panelCamera", &DaysController::panelCamera);
    type.method("StartGame", &DaysController::StartGame);
    type.method("startScene", &DaysController::startScene);
}
