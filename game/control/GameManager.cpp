/*
 * Drives a gameplay scene from start to its end screen. Other code raises the static end flags,
 * update polls them, and a timed sequence then swaps the panels and stops time. Buttons either
 * undo a pause or request a scene load, and start puts back the time scale and sound that the
 * previous scene may have left stopped.
 */
#include "game/control/GameManager.h"

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/world.h"
#include "state/Preferences.h"

// Static, so they outlive a scene load and DaysController can raise isGameOver without holding a
// GameManager; start must clear them for each new game.
bool GameManager::isGameOver = false;
bool GameManager::isLevelComplete = false;

void GameManager::start() {
    isGameOver = false;
    isLevelComplete = false;
    // Pausing and both end sequences leave the time scale at 0. Without this reset a reloaded
    // scene would stand still, and the waits counted in game time would not finish.
    time().setTimeScale(1);
    audio().setPaused(false);
    selectedPlayer = Preferences::Instance().Itemselected();
    if (TotalCoins) TotalCoins->text = engine::toText(Preferences::Instance().Coins());
    engine::setActive(GamePlayTip, true);
    startSequence(GamePlayTipoff());
}

void GameManager::update() {
    // Each end sequence starts at most once per scene load from here, however long its
    // flag stays set; game over wins a frame in which both flags are set.
    if (isGameOver) {
        if (!gameOverStarted_) GameOverFunc(5);
        // While isGameOver is set, the level-complete flag is not looked at, in later frames as
        // well.
        return;
    }
    if (isLevelComplete && !levelCompleteStarted_) levelComplete(2);
}

engine::Sequence GameManager::GamePlayTipoff() {
    co_await engine::seconds(10);
    engine::setActive(GamePlayTip, false);
}

void GameManager::GameOverFunc(float time) {
    gameOverStarted_ = true;
    startSequence(waitGameOver(time));
}

void GameManager::levelComplete(float time) {
    levelCompleteStarted_ = true;
    startSequence(waitlevelComplete(time));
}

engine::Sequence GameManager::waitGameOver(float time) {
    // Counted in game time, so a pause during the wait holds the end screen back until the game
    // resumes.
    co_await engine::seconds(time);
    engine::setActive(throwInjectioUI, false);
    engine::setActive(GameOver, true);
    engine::setActive(GamePlayPanel, false);
    engine::setActive(touchControls, false);
    audio().setPaused(true);
    engine::setActive(BloodFactor, false);
    // The parameter `time` hides the component's time() here, hence `this->`. The stop comes after
    // the wait, which needs running time to finish.
    this->time().setTimeScale(0);
}

engine::Sequence GameManager::waitlevelComplete(float time) {
    co_await engine::seconds(time);
    engine::setActive(throwInjectioUI, false);
    this->time().setTimeScale(0);
    // A stored 0 brings the prompt first. btn_Rate stores 1, while btnRateLatter leaves the 0, so
    // the prompt returns at the next completed level.
    if (Preferences::Instance().RateUs() != 0)
        engine::setActive(LevelComplete, true);
    else
        engine::setActive(RateUsPanel, true);
    for (engine::SceneObject* o : {GamePlayPanel, BloodFactor, touchControls, code, AllVormels, FPSPlayer, Timebar, Countdowner})
        engine::setActive(o, false);
}

void GameManager::btn_pause() {
    time().setTimeScale(0);
    engine::setActive(pausePanel, true);
    engine::setActive(GamePlayPanel, false);
    engine::setActive(touchControls, false);
    audio().setPaused(true);
}

// The window or page losing the player's focus pauses a game in play, as the pause
// button does. Not in play: paused or ended (time stands still), the intro and a hiding
// place (the player's body, "Player" under FPSPlayer, is hidden).
void GameManager::onApplicationFocus(bool focused) {
    // The time scale test keeps a loss of focus from opening the pause panel over an end screen,
    // where time is already at 0.
    if (focused || time().timeScale() <= 0 || !FPSPlayer) return;
    engine::SceneObject* body = FPSPlayer->find("Player");
    // activeInHierarchy also counts hidden parents, so hiding FPSPlayer as a whole prevents the
    // pause just as hiding the body does.
    if (body && body->activeInHierarchy()) btn_pause();
}

// Mirrors btn_pause step by step; a panel or setting changed in one must be changed in the other,
// or it stays wrong after a resume.
void GameManager::btn_resume() {
    time().setTimeScale(1);
    engine::setActive(pausePanel, false);
    engine::setActive(GamePlayPanel, true);
    engine::setActive(touchControls, true);
    audio().setPaused(false);
}

void GameManager::reloadScene() { world().loadScene(world().activeSceneBuildIndex()); }

void GameManager::btn_Next() {
    Preferences& prefs = Preferences::Instance();
    // Raised before the reload, which opens the same scene again; only the saved level differs,
    // for example 4 after 3.
    prefs.setLevel(prefs.Level() + 1);
    reloadScene();
}

void GameManager::btn_Replay() { reloadScene(); }

void GameManager::btn_MainMenu() { world().loadScene("MainMenu"); }

void GameManager::btn_Rate() {
    app().openURL("market://details?id=" + app().identifier());
    engine::setActive(RateUsPanel, false);
    engine::setActive(LevelComplete, true);
    // Stored as soon as the button is pressed, whatever the player does on the store page.
    Preferences::Instance().setRateUs(1);
}

void GameManager::btnRateLatter() {
    engine::setActive(RateUsPanel, false);
    engine::setActive(LevelComplete, true);
    world().loadScene("MainMenu");
    // The load happens at the start of the next frame, so this line still runs after the request.
    audio().setPaused(true);
}

void GameManager::SkipLevel() {}

void GameManager::SuccessSkipVideo() { btn_Next(); }

// Relies on start having read selectedPlayer. With three entries in Players, items 0 to 2 show a
// character, while 3 or -1 only logs the warning.
void GameManager::ShowSelectedPlayer() {
    // An item without an entry shows no character; the controls still come up.
    if (selectedPlayer >= 0 && static_cast<size_t>(selectedPlayer) < Players.size())
        engine::setActive(Players[static_cast<size_t>(selectedPlayer)], true);
    else
        log().warning("GameManager: no character for item " + engine::toText(selectedPlayer));
    engine::setActive(touchControls, true);
}

// The strings are the names scenes bind to, so renaming one means changing the scenes that use it.
// selectedPlayer is registered as state, not as a field, and start overwrites it from Preferences.
VORMEL_REGISTER(GameManager) {
    type.staticField("isGameOver", &GameManager::isGameOver);
    type.staticField("isLevelComplete", &GameManager::isLevelComplete);
    type.field("LevelComplete", &GameManager::LevelComplete);
    type.field("GameOver", &GameManager::GameOver);
    type.field("pausePanel", &GameManager::pausePanel);
    type.field("RateUsPanel", &GameManager::RateUsPanel);
    type.field("GamePlayPanel", &GameManager::GamePlayPanel);
    type.field("touchControls", &GameManager::touchControls);
    type.field("BloodFactor", &GameManager::BloodFactor);
    type.field("throwInjectioUI", &GameManager::throwInjectioUI);
    type.field("AllVormels", &GameManager::AllVormels);
    type.field("FPSPlayer", &GameManager::FPSPlayer);
    type.field("code", &GameManager::code);
    type.field("GamePlayTip", &GameManager::GamePlayTip);
    type.field("Timebar", &GameManager::Timebar);
    type.field("Countdowner", &GameManager::Countdowner);
    type.field("TotalCoins", &GameManager::TotalCoins);
    type.field("Players", &GameManager::Players);
    type.state("selectedPlayer", &GameManager::selectedPlayer);
    type.method("btn_pause", &GameManager::btn_pause);
    type.method("btn_resume", &GameManager::btn_resume);
    type.method("btn_Next", &GameManager::btn_Next);
    type.method("btn_Replay", &GameManager::btn_Replay);
    type.method("btn_MainMenu", &GameManager::btn_MainMenu);
    type.method("btn_Rate", &GameManager::btn_Rate);
    type.method("btnRateLatter", &GameManager::btnRateLatter);
    type.method("SkipLevel", &GameManager::SkipLevel);
    type.method("SuccessSkipVideo", &GameManager::SuccessSkipVideo);
    type.method("GameOverFunc", &GameManager::GameOverFunc);
    type.method("levelComplete", &GameManager::levelComplete);
    type.method("ShowSelectedPlayer", &GameManager::ShowSelectedPlayer);
}
