// The autopilot's game: sets up a fresh game, runs the frames and counts the days.
#include "app/autopilot.h"

#include <chrono>
#include <memory>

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

// Names match exactly, capitals included, so "Easy" gives -1 like any unknown word. The header's
// -1 is for callers to handle: the constructor below turns it into 3, the same as "normal".
int daysForDifficulty(const std::string& d) {
    if (d == "easy") return 4;
    if (d == "normal") return 3;
    if (d == "hard") return 2;
    return -1;
}

// Everything one game holds while it runs.
struct AutopilotRun::State {
    AutopilotOptions options;
    AutopilotResult result;
    Story story;
    std::unique_ptr<runtime::FreshGame> fresh;
    // Built from the world that `fresh` owns, so it is declared after `fresh`: members are
    // destroyed in reverse order and the pilot goes first.
    std::unique_ptr<Pilot> pilot;
    WarningWatch warning;
    // The world gets this member's address through addSystem(), so it must be taken out again
    // before the State is destroyed.
    LoadWatch watch;
    int seenLoads = 0;
    double gameTime = 0;
    bool stopped = false;  // the frame callback ended the game
    bool over = false;
    explicit State(const AutopilotOptions& o, std::FILE* out) : options(o), story(out) {}
};

AutopilotRun::AutopilotRun(const AutopilotOptions& options, std::FILE* out) : s_(std::make_unique<State>(options, out)) {
    State& s = *s_;
    s.story.setQuiet(!options.story);
    int days = daysForDifficulty(options.difficulty);
    if (days < 0) days = 3;

    runtime::HostOptions host;
    host.contentDir = options.contentDir;
    host.dataDir = options.dataDir;  // a temporary folder when empty
    host.seed = options.seed;
    host.echoLog = options.echoLog;
    host.soundDevice = options.soundDevice;
    s.fresh = std::make_unique<runtime::FreshGame>("vormel-autopilot", host);
    if (!s.fresh->ok()) {
        if (out) std::fprintf(out, "autopilot: %s\n", s.fresh->error().c_str());
        // With `over` set, the first step() returns false at once, so a failed set-up still gives
        // the caller one RESULT line and a final result.
        s.result.setupFailed = true;
        s.story.result(false, 0, 0);
        s.over = true;
        return;
    }
    // The store's warning, as every run prints it where the player sees it.
    if (!s.fresh->storeProblem().empty()) std::fprintf(stderr, "vormel: %s\n", s.fresh->storeProblem().c_str());
    runtime::GameHost& game = s.fresh->host();
    // A new game as the game-mode screen starts one: the days by the difficulty, the first day.
    Preferences& prefs = Preferences::Instance();
    prefs.setItemselected(0);
    prefs.setDays(days);
    prefs.setCurrentDays(0);

    game.world().addSystem(&s.watch, runtime::FramePhase::Watch);
    if (!game.start("GamePlay")) {
        // Taken out here because `over` is set below, and the destructor leaves the watch alone
        // once the game is over.
        game.world().removeSystem(&s.watch);
        if (options.onEnd) options.onEnd(game);
        s.result.setupFailed = true;
        s.story.result(false, 0, 0);
        s.over = true;
        return;
    }
    s.pilot = std::make_unique<Pilot>(game.world(), s.story, options.policy, options.seed);
    // Set rather than counted, so the first step() finds 1 load against `seenLoads` 0 and begins
    // day 1, whatever the watch noted during the start.
    s.watch.loads = 1;  // the start above
}

AutopilotRun::~AutopilotRun() {
    // Needed when a caller drops the run before step() has returned false. A game that is over had
    // its watch removed in step() or in the failed start.
    if (s_->fresh && s_->fresh->ok() && !s_->over) s_->fresh->host().world().removeSystem(&s_->watch);
}

runtime::GameHost* AutopilotRun::game() { return s_->fresh && s_->fresh->ok() ? &s_->fresh->host() : nullptr; }

const AutopilotResult& AutopilotRun::result() const { return s_->result; }

bool AutopilotRun::step() {
    State& s = *s_;
    if (s.over) return false;
    runtime::GameHost& game = s.fresh->host();
    Preferences& prefs = Preferences::Instance();
    // The cap is tested before the frame, so a cap of 0 plays no frame and goes straight to the
    // ending.
    bool ended = s.gameTime >= s.options.maxGameSeconds;
    if (!ended) {
        // A load during one frame is noticed here on the next step, before the pilot acts in the
        // new scene. On normal the first line reads "day 1 begins (day panel 1, 3 day(s) left
        // after it)".
        if (s.watch.loads != s.seenLoads) {
            s.seenLoads = s.watch.loads;
            ++s.result.daysUsed;
            s.pilot->newDay();
            s.warning.newDay();
            s.story.tell(s.gameTime, "day " + std::to_string(s.result.daysUsed) + " begins (day panel " +
                                         std::to_string(prefs.CurrentDays() + 1) + ", " + std::to_string(prefs.Days()) +
                                         " day(s) left after it)");
        }
        auto t0 = std::chrono::steady_clock::now();
        s.pilot->beforeFrame(s.gameTime, s.options.dt);
        s.result.pilotSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game.frame(s.options.dt);
        s.gameTime += s.options.dt;
        bool laughedBefore = s.warning.laughed();
        s.warning.afterFrame(game.world(), s.gameTime, s.story);
        // Stored on the frame where laughed() turns from false to true, so a laugh that stays set
        // over many frames adds one entry.
        if (!laughedBefore && s.warning.laughed()) s.result.warnings.push_back(s.warning.lastWarning());
        // The order of these cases decides a frame in which several hold: a stop by the callback
        // comes before an escape, and an escape before game over.
        if (s.options.onFrame && !s.options.onFrame(game, s.options.dt)) {
            s.stopped = true;
            ended = true;
        } else if (GameManager::isLevelComplete) {
            s.result.escaped = true;
            s.story.tell(s.gameTime, "walks out through the exit: escaped");
            ended = true;
        } else if (GameManager::isGameOver) {
            s.result.gameOver = true;
            s.story.tell(s.gameTime, "no day is left: game over");
            ended = true;
        }
    }
    if (!ended) return true;
    if (!s.result.escaped && !s.result.gameOver)
        s.story.tell(s.gameTime, s.stopped ? "stopped: not escaped" : "time is up: not escaped");
    s.result.gameTime = s.gameTime;
    game.world().removeSystem(&s.watch);
    if (s.options.onEnd) s.options.onEnd(game);
    // Saving comes after onEnd, and a failure changes neither `escaped` nor the RESULT line: it is
    // reported on stderr and in `progressUnsaved`.
    if (s.fresh->keepsProgress() && !s.fresh->saveProgress()) {
        s.result.progressUnsaved = true;
        std::fprintf(stderr, "vormel: this game's progress could not be saved in '%s'\n", s.options.dataDir.c_str());
    }
    s.story.result(s.result.escaped, s.result.daysUsed, s.gameTime);
    s.over = true;
    return false;
}

AutopilotResult runAutopilot(const AutopilotOptions& options, std::FILE* out) {
    AutopilotRun run(options, out);
    while (run.step()) {
    }
    // The result is copied out before `run`, which owns it, is destroyed.
    return run.result();
}

}  // namespace app
