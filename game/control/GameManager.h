// Frames one game in a gameplay scene: at the scene's start it clears the two end flags,
// lets time run and sound play, shows the coin balance and a start tip for 10 s; it
// serves pause and resume; it turns the end flags into the game-over screen or the
// level-complete screen (with the rating prompt before it while the player has not
// rated); and its buttons lead on to the next level, a replay, the main menu or the
// store's rating page.
//
// The end-flag watch starts each end sequence at most once per load of the scene (a
// sequence started directly through GameOverFunc or levelComplete counts); game over
// wins when both flags are seen in the same frame. GameOverFunc and levelComplete
// themselves always start their sequence. Every wait counts seconds of game time.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

class GameManager : public engine::Component {
public:
    // The player has died with no day left.
    static bool isGameOver;
    // The player has entered the exit of the level.
    static bool isLevelComplete;

    engine::SceneObject* LevelComplete = nullptr;
    engine::SceneObject* GameOver = nullptr;
    engine::SceneObject* pausePanel = nullptr;
    engine::SceneObject* RateUsPanel = nullptr;
    engine::SceneObject* GamePlayPanel = nullptr;
    engine::SceneObject* touchControls = nullptr;
    engine::SceneObject* BloodFactor = nullptr;
    engine::SceneObject* throwInjectioUI = nullptr;
    engine::SceneObject* AllVormels = nullptr;
    engine::SceneObject* FPSPlayer = nullptr;
    engine::SceneObject* code = nullptr;
    engine::SceneObject* GamePlayTip = nullptr;
    engine::SceneObject* Timebar = nullptr;
    engine::SceneObject* Countdowner = nullptr;
    engine::Label* TotalCoins = nullptr;
    std::vector<engine::SceneObject*> Players;  // entry i belongs to item i

    int selectedPlayer = 0;  // the chosen character item, read when the scene starts

    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;

    void btn_pause();
    void btn_resume();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_Rate();
    void btnRateLatter();
    void SkipLevel();
    void SuccessSkipVideo();
    void GameOverFunc(float time);
    void levelComplete(float time);
    void ShowSelectedPlayer();

    engine::Sequence GamePlayTipoff();
    engine::Sequence waitGameOver(float time);
    engine::Sequence waitlevelComplete(float time);

private:
    void reloadScene();
    // An end sequence has been started since this scene was loaded.
    bool gameOverStarted_ = false;
    bool levelCompleteStarted_ = false;
};
