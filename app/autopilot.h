// The autopilot: plays whole games headless through the player's inputs only, and tells
// the story of each game. `vormel --headless --autopilot [--seed N] [--difficulty D]`.
//
// A game: a fresh store (Days by the difficulty, CurrentDays 0, character item 0), the
// gameplay scene, then frames of a fixed time until the player escapes, the game is
// over, or the cap on game time is reached (reported as not escaped). The last line is
// "RESULT escaped=0|1 days_used=K game_time=T".
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot_pilot.h"
#include "runtime/host/game_host.h"

namespace app {

struct AutopilotOptions {
    uint32_t seed = 1;
    std::string difficulty = "normal";  // "easy" (5 days), "normal" (4), "hard" (3)
    Policy policy = Policy::Escape;
    std::string dataDir;     // the store's folder; a fresh temporary one when empty
    std::string contentDir;  // the game's content
    float dt = 1.0f / 60;    // seconds per frame
    double maxGameSeconds = 1800;
    bool story = true;         // print the story (the RESULT line is always printed)
    bool echoLog = false;      // also print the game's developer log
    bool soundDevice = false;  // heard through the sound device (the game in a page)
    // Called after each frame with the game and the frame's seconds (the window draws the
    // game through it); returning false ends the game there, reported as not escaped.
    std::function<bool(runtime::GameHost&, float)> onFrame;
    // Called once when the game ends, while it still exists (the window writes its last
    // picture and lets go of the game's world here).
    std::function<void(runtime::GameHost&)> onEnd;
};

struct AutopilotResult {
    bool escaped = false;
    bool gameOver = false;
    int daysUsed = 0;
    double gameTime = 0;      // seconds
    double pilotSeconds = 0;  // machine time spent deciding (the rest is the game's frames)
    bool setupFailed = false;
    // The player's data folder (--data-dir) could not take this game's progress; a game on
    // a temporary store saves nothing anybody asked for and never sets it.
    bool progressUnsaved = false;
    // For each day with a laugh: seconds from Vormel first heard to its first laugh (0 when
    // nothing was heard before it), as the story tells them.
    std::vector<double> warnings;
};

// Days left after the first at the start of a game: easy 4, normal 3, hard 2; -1 for an
// unknown name.
int daysForDifficulty(const std::string& difficulty);

// Plays one game; prints the story and the RESULT line to `out` (none when null).
AutopilotResult runAutopilot(const AutopilotOptions& options, std::FILE* out);

// The same game a frame at a time, for a caller that owns the loop (the browser's
// animation frame): runAutopilot() is `while (run.step()) {}`.
class AutopilotRun {
public:
    AutopilotRun(const AutopilotOptions& options, std::FILE* out);
    ~AutopilotRun();
    AutopilotRun(const AutopilotRun&) = delete;
    AutopilotRun& operator=(const AutopilotRun&) = delete;
    // One frame; false once the game has ended (the RESULT line printed, result() final).
    bool step();
    const AutopilotResult& result() const;
    // The running game; null when it could not be set up.
    runtime::GameHost* game();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace app
