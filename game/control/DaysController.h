// The days of a game. Each day is one load of the gameplay scene: its start shows the
// panel of the current day for 2 s and then the intro camera. A death with a day left
// ends the day (Days - 1, CurrentDays + 1, both saved at once) and loads "GamePlay" 5 s
// later; a death with no day left raises the game-over flag.
//
// Once a day has ended, the death watch rests until the next day loads: a second death
// reported during those 5 s costs no second day and cannot end the game.
// A new day starts with the death flag clear: a death cannot be pending before its own
// day has begun, so a replay or a new game after a game over does not start dead.
// A stored day index without a day panel shows no panel (one log line); the intro camera
// still comes 2 s later. While the day panel shows, `panelCamera` (when set) is shown with
// it, so that the house is heard from a place (the player's) rather than from nowhere.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

class DaysController : public engine::Component {
public:
    std::vector<engine::Image*> daysPanel;       // entry i announces day i (from 0)
    engine::SceneObject* animCam = nullptr;      // the intro camera
    engine::SceneObject* panelCamera = nullptr;  // shown with the day panel, hidden with it

    void start() override;
    void update() override;

    // Waits `time` s, hides the day panel `objectForHide` and shows the intro camera.
    engine::Sequence StartGame(float time, engine::SceneObject* objectForHide);
    // Waits `time` s and loads the next day.
    engine::Sequence startScene(float time);

private:
    bool nextDayLoading_ = false;  // startScene has begun; the watch rests until the load
};
