// The autopilot's game: sets up a fresh game, runs the frames and counts the days.
#include "app/autopilot.h"

#include <chrono>

#include "app/autopilot_warning.h"
#include "game/control/GameManager.h"
#include "runtime/core/world_core.h"
#include "runtime/host/fresh_game.h"
#include "state/Preferences.h"

namespace app {

namespace {

// Notes each load of a scene (each day is one load of the gameplay scene).
struct LoadWatch : runtime::FrameSystem {
    int loads = 0;
    void sceneLoaded() override { ++loads; }
};

}  // namespace

int daysForDifficulty(const std::string& d) {
    if (d == "easy") return 4;
    if (d == "normal") return 3;
    if (d == "hard") return 2;
    return -1;
}

AutopilotResult runAutopilot(const AutopilotOptions& options, std::FILE* out) {
    AutopilotResult result;
    Story story(out);
    story.setQuiet(!options.story);
    int days = daysForDifficulty(options.difficulty);
    if (days < 0) days = 3;

    runtime::HostOptions host;
    host.contentDir = options.contentDir;
    host.dataDir = options.dataDir;  // a temporary folder when empty
    host.seed = options.seed;
    host.echoLog = options.echoLog;
    runtime::FreshGame fresh("vormel-autopilot", host);
    if (!fresh.ok()) {
        if (out) std::fprintf(out, "autopilot: %s\n", fresh.error().c_str());
        result.setupFailed = true;
        story.result(false, 0, 0);
        return result;
    }
    // The store's warning, as every run prints it where the player sees it.
    if (!fresh.storeProblem().empty()) std::fprintf(stderr, "vormel: %s\n", fresh.storeProblem().c_str());
    runtime::GameHost& game = fresh.host();
    // A new game as the game-mode screen starts one: the days by the difficulty, the first day.
    Preferences& prefs = Preferences::Instance();
    prefs.setItemselected(0);
    prefs.setDays(days);
    prefs.setCurrentDays(0);

    LoadWatch watch;
    game.world().addSystem(&watch);
    if (!game.start("GamePlay")) {
        game.world().removeSystem(&watch);
    if (options.onEnd) options.onEnd(game);
        result.setupFailed = true;
        story.result(false, 0, 0);
        return result;
    }
    Pilot pilot(game.world(), story, options.policy, options.seed);
    WarningWatch warning;
    int seenLoads = 0;
    double gameTime = 0;
    bool stopped = false;  // the frame callback ended the game
    auto startDay = [&]() {
        ++result.daysUsed;
        pilot.newDay();
        warning.newDay();
        story.tell(gameTime, "day " + std::to_string(result.daysUsed) + " begins (day panel " +
                                 std::to_string(prefs.CurrentDays() + 1) + ", " + std::to_string(prefs.Days()) +
                                 " day(s) left after it)");
    };
    watch.loads = 1;  // the start above
    while (gameTime < options.maxGameSeconds) {
        if (watch.loads != seenLoads) {
            seenLoads = watch.loads;
            startDay();
        }
        auto t0 = std::chrono::steady_clock::now();
        pilot.beforeFrame(gameTime, options.dt);
        result.pilotSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game.frame(options.dt);
        gameTime += options.dt;
        warning.afterFrame(game.world(), gameTime, story);
        if (options.onFrame && !options.onFrame(game, options.dt)) {
            stopped = true;
            break;
        }
        if (GameManager::isLevelComplete) {
            result.escaped = true;
            story.tell(gameTime, "walks out through the exit: escaped");
            break;
        }
        if (GameManager::isGameOver) {
            result.gameOver = true;
            story.tell(gameTime, "no day is left: game over");
            break;
        }
    }
    if (!result.escaped && !result.gameOver) story.tell(gameTime, stopped ? "stopped: not escaped" : "time is up: not escaped");
    result.gameTime = gameTime;
    game.world().removeSystem(&watch);
    if (options.onEnd) options.onEnd(game);
    if (fresh.keepsProgress() && !fresh.saveProgress()) {
        result.progressUnsaved = true;
        std::fprintf(stderr, "vormel: this game's progress could not be saved in '%s'\n", options.dataDir.c_str());
    }
    story.result(result.escaped, result.daysUsed, gameTime);
    return result;
}

}  // namespace app
