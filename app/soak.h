// The soak: many whole games in one process, played the way a player plays a session.
// `vormel --headless --soak [GAMES]` (a window without --headless).
//
// One game host for the whole run, on a temporary store, with the simulated ads and the
// bundled promotion lists. The splash leads to the main menu; from there each trip goes
// Play, a difficulty (easy, normal, hard in turn), challenge mode, the highest level
// unlocked; the autopilot plays the game through the player's inputs; its end panel leads
// on by the next level, a replay or the main menu in turn (after a game over: a replay or
// the main menu). Every tap lands where a finger would (the UI's hit test); test ads are
// closed with their close button, the rating prompt answered. Each game has a seed of its
// own (the first seed, then one more each game).
//
// It checks what a long session must not do: the resident memory at the last game within
// an allowance of the memory at an early game (the baseline), no warning or error in the
// game's log outside a short list the game is known to write, no game stuck in a menu.
// It prints one line per game and a closing SOAK line; failed() says whether it passed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "runtime/host/game_host.h"

namespace app {

struct SoakOptions {
    int games = 200;
    uint32_t firstSeed = 1;
    std::string contentDir;
    float dt = 1.0f / 60;          // seconds per frame
    double maxGameSeconds = 1800;  // game time a game may take before it is counted stuck
    int baselineGame = 10;         // the game whose memory the last one is held to (at most half the run)
    double memoryAllowanceMB = 5;  // the last game's resident memory above the baseline's, at most
    // Called after each frame (a window draws through it); false ends the soak there (failed).
    std::function<bool(runtime::GameHost&, float)> onFrame;
    // Extra words for each game's line and the summary (a window's GL errors).
    std::function<std::string()> extra;
    // Called once at the end, while the game still exists.
    std::function<void(runtime::GameHost&)> onEnd;
};

struct SoakResult {
    int played = 0;
    int escaped = 0;
    double baselineMB = 0;  // resident memory at the end of the baseline game
    double lastMB = 0;      // at the end of the last game
    double wallSeconds = 0;
    long logLines = 0;         // every line the game logged
    long warnings = 0;         // warnings and errors among them
    long unexpected = 0;       // warnings and errors not on the list the game is known to write
    long adsInPlay = 0;        // test ads that came up over a game in play (closed by the player)
    bool memoryJudged = true;  // false in a sanitizer build, whose allocator keeps freed memory
    std::string failure;       // why the run failed ("" when it passed)
    bool failed() const { return !failure.empty(); }
};

// Whether a warning or error line is one the game is known to write in a sound session.
bool expectedLogLine(const std::string& text);

// Resident memory of this process in MB (from /proc/self/statm), 0 when unknown.
double residentMB();

SoakResult runSoak(const SoakOptions& options, std::FILE* out);

}  // namespace app
