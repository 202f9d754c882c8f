// The soak's session: one game host, the menus driven by taps, the autopilot in play, the
// checks on memory and the log.
#include "app/soak.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>

#include "app/autopilot.h"
#include "app/autopilot_pilot.h"
#include "engine/ads.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/control/GameManager.h"
#include "runtime/core/world_core.h"
#include "runtime/host/fresh_game.h"
#include "runtime/input/input_queue.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORMEL_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature instead of a macro. The test is nested because a
// preprocessor that lacks __has_feature could not parse the call, even behind defined() in the
// same condition.
#define VORMEL_SOAK_SANITIZED 1
#endif
#endif

namespace app {

namespace {

constexpr double kReaction = 0.6;     // seconds a player takes to press after a screen changes
constexpr double kMenuPatience = 90;  // seconds in the menus without a tap before the run is stuck
const char* const kDifficulties[] = {"easy", "normal", "hard"};

// Notes each scene load.
struct SceneLoads : runtime::FrameSystem {
    // Only counted here: run() compares it with the count it last saw and handles the load between
    // frames, not inside the callback.
    int loads = 0;
    void sceneLoaded() override { ++loads; }
};

// How a game's end panel leads on.
enum class Onward { Next, Replay, Menu };

std::string fixed(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

std::string mb(double v) { return fixed(v, 1) + " MB"; }

// A player's finger on the menus: taps an element where the UI's hit test finds it.
class Finger {
public:
    explicit Finger(runtime::GameHost& game) : game_(game) {}

    engine::SceneObject* find(const std::string& path) const { return game_.world().find(path); }
    bool shown(const std::string& path) const {
        engine::SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    // Taps the element's centre when it is shown and on top there; false otherwise (the
    // reason in blocked()).
    bool tap(const std::string& path) {
        engine::Context& c = game_.context();
        engine::SceneObject* o = find(path);
        if (!o || !o->activeInHierarchy() || !c.ui || !c.input) return block(path + " is not shown");
        auto rect = c.ui->screenRect(*o);
        if (!rect) return block(path + " is not on a canvas");
        engine::Vec2 at = rect->centre();
        engine::SceneObject* hit = c.ui->hitTest(at);
        // The hit may be a child, such as a label on the button, and still counts. Anything else
        // on top means a player could not press here, so the tap is refused and blocked() names
        // what is in the way.
        if (hit != o && !(hit && hit->isDescendantOf(*o)))
            return block(path + " is covered by " + (hit ? hit->path() : std::string("nothing that takes the pointer")));
        // Down and up are queued together at the same point. True means only that the press was
        // posted; whether the game acted on it shows in later frames.
        runtime::InputQueue::of(*c.input).postPointer({0, engine::PointerPhase::Down, at});
        runtime::InputQueue::of(*c.input).postPointer({0, engine::PointerPhase::Up, at});
        blocked_.clear();
        return true;
    }
    const std::string& blocked() const { return blocked_; }

private:
    bool block(std::string why) {
        blocked_ = std::move(why);
        return false;
    }
    runtime::GameHost& game_;
    std::string blocked_;
};

// The session: what is on screen decides the next tap; the autopilot plays the games.
class Session {
public:
    Session(const SoakOptions& options, runtime::GameHost& game, std::FILE* out)
        : o_(options), game_(game), out_(out), finger_(game), story_(out) {
        story_.setQuiet(!std::getenv("VORMEL_SOAK_STORY"));
    }

    // Drives the session frame by frame until o_.games have ended or result_.failure is set. A
    // game moves through the flags in this order: a menu tap sets awaiting_, the next GamePlay
    // load calls startGame() and sets live_, the end calls endGame() and sets ended_, and a tap on
    // the end panel clears ended_.
    SoakResult run();

    // The log's lines, counted as they come.
    void logged(const engine::LogLine& line) {
        ++result_.logLines;
        ++gameLines_;
        if (line.level == engine::LogLevel::Info) return;
        ++result_.warnings;
        if (expectedLogLine(line.text)) return;
        ++result_.unexpected;
        ++gameUnexpected_;
        // At most 20 different texts go to stderr, each once; the counts above go on regardless.
        if (told_.size() < 20 && told_.insert(line.text).second)
            std::fprintf(stderr, "soak: unexpected log line in game %d: %s\n", result_.played + 1, line.text.c_str());
    }

private:
    void sceneLoaded();
    void startGame();
    void endGame(bool escaped);
    // The menus' next tap, when the screen shows something to press and the player has seen it.
    void menuStep();
    void menuMainMenu();
    void menuGamePlay();
    bool tap(const std::string& path);

    const SoakOptions& o_;
    runtime::GameHost& game_;
    std::FILE* out_;
    Finger finger_;
    Story story_;
    SoakResult result_;
    std::set<std::string> told_;
    std::set<std::string> placementsTold_;

    double clock_ = 0;             // seconds of frames since the session began
    double actAfter_ = kReaction;  // the next tap waits for this clock
    double lastTap_ = 0;
    std::string scene_;

    // The game in play.
    std::unique_ptr<Pilot> pilot_;
    bool awaiting_ = false;  // a tap has asked for a game; the next gameplay load starts it
    bool live_ = false;
    bool ended_ = false;  // the last game has ended; its panel waits for a tap
    bool lastEscaped_ = false;
    double gameTime_ = 0;
    int days_ = 0;
    int trip_ = 0;  // trips through the menus (the difficulty goes round with them)
    bool difficultyTapped_ = false;
    std::string difficulty_ = "normal";
    std::string via_ = "menus";
    uint32_t seed_ = 0;
    long gameLines_ = 0, gameUnexpected_ = 0, gameAds_ = 0;
    std::chrono::steady_clock::time_point gameStart_;
};

// A successful tap restarts both the patience and the reaction pause. A refused one changes
// neither, so it is tried again on the next frame until kMenuPatience runs out.
bool Session::tap(const std::string& path) {
    if (!finger_.tap(path)) return false;
    lastTap_ = clock_;
    actAfter_ = clock_ + kReaction;
    return true;
}

// Called by run() after a load is noticed. What a GamePlay load means depends on the flags: with
// awaiting_ it starts the game asked for, with live_ it is the next day of the same game, and with
// neither it is a failure.
void Session::sceneLoaded() {
    scene_ = game_.world().activeSceneName();
    actAfter_ = clock_ + kReaction;
    // awaiting_ is left alone here, so a scene that comes between the tap and GamePlay does not
    // lose the request.
    if (scene_ != "GamePlay") {
        if (live_)
            result_.failure = "game " + std::to_string(result_.played + 1) + " left play for " + scene_ + " before its end";
        live_ = false;
        return;
    }
    if (awaiting_) {
        startGame();
        return;
    }
    if (live_) {  // a death, and the next day
        ++days_;
        pilot_->newDay();
        return;
    }
    result_.failure = "the gameplay scene loaded with no game asked for";
}

void Session::startGame() {
    awaiting_ = false;
    live_ = true;
    ended_ = false;
    gameTime_ = 0;
    days_ = 1;
    // These count for one game and start over here; the session's totals are in result_.
    gameLines_ = gameUnexpected_ = gameAds_ = 0;
    gameStart_ = std::chrono::steady_clock::now();
    pilot_ = std::make_unique<Pilot>(game_.world(), story_, Policy::Escape, seed_);
    pilot_->newDay();
}

void Session::endGame(bool escaped) {
    live_ = false;
    ended_ = true;
    lastEscaped_ = escaped;
    pilot_.reset();
    ++result_.played;
    result_.escaped += escaped ? 1 : 0;
    double rss = residentMB();
    int game = result_.played;
    // The baseline is at most halfway through and at least game 1: with baselineGame 20 and 10
    // games it is game 5, with 1 game it is game 1. The same formula stands in runSoak() for the
    // summary, so change both together.
    int baseline = std::max(1, std::min(o_.baselineGame, o_.games / 2));
    if (game == baseline) result_.baselineMB = rss;
    result_.lastMB = rss;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - gameStart_).count();
    if (out_) {
        std::string extra = o_.extra ? o_.extra() : "";
        std::fprintf(out_,
                     "game %d/%d seed %u %s via %s: %s days %d game %.1f s wall %.2f s rss %s log %ld (%ld unexpected) ads in "
                     "play %ld%s%s\n",
                     game, o_.games, seed_, difficulty_.c_str(), via_.c_str(), escaped ? "escaped" : "not escaped", days_,
                     gameTime_, wall, mb(rss).c_str(), gameLines_, gameUnexpected_, gameAds_, extra.empty() ? "" : " ",
                     extra.c_str());
        std::fflush(out_);
    }
}

void Session::menuStep() {
    if (clock_ < actAfter_) return;
    // scene_ changes only in sceneLoaded(). A scene that is neither of these gets no tap and has
    // kMenuPatience to move on by itself.
    if (scene_ == "MainMenu") menuMainMenu();
    if (scene_ == "GamePlay") menuGamePlay();
}

// Presses at most one thing a call. The order of the tests matters: the pop-ups come first and the
// main panel last, since a panel beneath another may still be active while what lies over it takes
// the pointer.
void Session::menuMainMenu() {
    if (finger_.shown("Canvas/RateUsPanel")) {
        tap("Canvas/RateUsPanel/Frame/BtnNo");
    } else if (finger_.shown("Canvas/IncentiveRating")) {
        tap("Canvas/IncentiveRating/Frame/BtnLater");
    } else if (finger_.shown("Canvas/ExitPanel")) {
        tap("Canvas/ExitPanel/Frame/BtnNo");
    } else if (finger_.shown("Canvas/LoadingPanel") || finger_.shown("Canvas/LevelSelection/PleaseWait") || awaiting_) {
        // The game is loading: nothing to press (the patience since the last tap covers it).
    } else if (finger_.shown("Canvas/LevelSelection")) {
        for (int level = 10; level >= 1; --level) {
            std::string play = "Canvas/LevelSelection/Levels/Level" + std::to_string(level) + "/Play";
            if (!finger_.shown(play)) continue;
            // The seed follows the number of games finished: with firstSeed 1 the first game gets
            // 1 and the fourth gets 4, however it is reached. The random source is seeded before
            // the tap, so a refused tap simply repeats the same seed.
            seed_ = o_.firstSeed + static_cast<uint32_t>(result_.played);
            game_.context().random.seed(seed_);
            if (tap(play)) {
                awaiting_ = true;
                via_ = "menus";
            }
            break;
        }
    } else if (finger_.shown("Canvas/Tips")) {
        tap("Canvas/Tips/BtnContinue");
    } else if (finger_.shown("Canvas/GameType")) {
        // Two taps on the same panel: the difficulty first, then, after the reaction pause, the
        // mode. A refused difficulty tap leaves the flag false and is tried again.
        if (!difficultyTapped_) {
            // trip_ went up at BtnPlay, so it is 1 on the first trip: (1 + 2) % 3 = 0. The second
            // trip gives 1, normal, and the third 2, hard.
            difficulty_ = kDifficulties[(trip_ + 2) % 3];  // the first trip: easy
            std::string button = difficulty_ == "easy" ? "BtnEasy" : difficulty_ == "hard" ? "BtnHard" : "BtnNormal";
            difficultyTapped_ = tap("Canvas/GameType/" + button);
        } else {
            tap("Canvas/GameType/BtnChallengeMode");
        }
    } else if (finger_.shown("Canvas/MainMenu")) {
        if (tap("Canvas/MainMenu/BtnPlay")) {
            difficultyTapped_ = false;
            ++trip_;
        }
    }
}

void Session::menuGamePlay() {
    // ended_ is cleared by the tap that leaves the panel, which keeps the panel from being pressed
    // twice while the next scene loads.
    if (live_ || !ended_) return;
    if (finger_.shown("Canvas/RateUsPanel")) {
        tap("Canvas/RateUsPanel/BtnRate");
        return;
    }
    std::string panel = finger_.shown("Canvas/LevelComplete") ? "Canvas/LevelComplete"
                        : finger_.shown("Canvas/GameOver")    ? "Canvas/GameOver"
                                                              : "";
    if (panel.empty()) return;
    // Round the three ways on: the next level, a replay, the main menu (no next level after a game over).
    Onward onward = static_cast<Onward>((result_.played - 1) % 3);
    // The value cast above is 0 after game 1, 1 after game 2 and 2 after game 3, so next, replay
    // and menu; a lost game 1 is replayed instead.
    if (onward == Onward::Next && !lastEscaped_) onward = Onward::Replay;
    std::string button = onward == Onward::Next ? "BtnNext" : onward == Onward::Replay ? "BtnReplay" : "BtnMainMenu";
    // `played` already counts the game just ended, so this is the next game's seed. On the way to
    // the menu the level tap sets it instead.
    if (onward != Onward::Menu) seed_ = o_.firstSeed + static_cast<uint32_t>(result_.played);
    if (onward != Onward::Menu) game_.context().random.seed(seed_);
    if (!tap(panel + "/" + button)) return;
    ended_ = false;
    if (onward != Onward::Menu) {
        awaiting_ = true;
        via_ = onward == Onward::Next ? "next" : "replay";
    }
}

SoakResult Session::run() {
    auto begin = std::chrono::steady_clock::now();
#ifdef VORMEL_SOAK_SANITIZED
    // The address sanitizer holds freed memory back for a while, so growth in resident memory says
    // little about the game under it.
    result_.memoryJudged = false;
#endif
    SceneLoads loads;
    runtime::WorldCore& world = game_.world();
    // Registered before start() so that the first scene's load can be counted too. `loads` lives
    // on this stack frame, so it must be removed before returning; the loop therefore leaves by
    // break, not by return.
    world.addSystem(&loads, runtime::FramePhase::Watch);
    std::string first = world.buildScenes().empty() ? "Splash" : world.buildScenes().front().name;
    if (!game_.start(first)) result_.failure = "the first scene " + first + " did not load";
    int seenLoads = 0;
    while (result_.failure.empty() && result_.played < o_.games) {
        if (loads.loads != seenLoads) {
            seenLoads = loads.loads;
            sceneLoaded();
            if (!result_.failure.empty()) break;
        }
        engine::Ads* ads = game_.context().ads;
        // An ad takes the place of both the pilot and the menus for this frame, but the frame
        // still runs and gameTime_ still advances in play.
        if (ads && ads->onScreen()) {
            // A test ad over everything, in play too: the player closes it before anything else.
            if (clock_ >= actAfter_ && tap("TestAd/Close")) {
                ++gameAds_;
                if (live_) ++result_.adsInPlay;
                if (live_ && placementsTold_.insert(ads->onScreen()->placement).second && out_)
                    std::fprintf(out_, "soak: a test ad (%s) came up in play in game %d\n", ads->onScreen()->placement.c_str(),
                                 result_.played + 1);
            }
        } else if (live_) {
            pilot_->beforeFrame(gameTime_, o_.dt);
        } else {
            menuStep();
        }
        game_.frame(o_.dt);
        clock_ += o_.dt;
        if (live_) gameTime_ += o_.dt;
        if (o_.onFrame && !o_.onFrame(game_, o_.dt)) {
            result_.failure = "stopped by the window in game " + std::to_string(result_.played + 1);
            break;
        }
        if (live_ && (GameManager::isLevelComplete || GameManager::isGameOver)) {
            endGame(GameManager::isLevelComplete);
            // Patience is measured from here: without this a game longer than 90 s could count as
            // stuck soon after it ended, its last menu tap lying before it began.
            lastTap_ = clock_;
        } else if (live_ && gameTime_ > o_.maxGameSeconds) {
            result_.failure =
                "game " + std::to_string(result_.played + 1) + " went on past " + fixed(o_.maxGameSeconds, 0) + " s of game time";
        } else if (world.failedLoads() > 0) {
            result_.failure =
                "a scene failed to load in game " + std::to_string(result_.played + 1) + ": " + world.firstLoadError();
        } else if (!live_ && clock_ - lastTap_ > kMenuPatience) {
            std::string why = awaiting_                   ? "the game asked for did not start"
                              : finger_.blocked().empty() ? "nothing to tap"
                                                          : finger_.blocked();
            result_.failure = "stuck in " + scene_ + " after game " + std::to_string(result_.played) + " for " +
                              fixed(kMenuPatience, 0) + " s: " + why;
        }
    }
    world.removeSystem(&loads);
    if (o_.onEnd) o_.onEnd(game_);
    result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // An earlier failure keeps its message: the log is judged only if the session finished, and
    // memory only if the log passed too.
    if (result_.failure.empty() && result_.unexpected > 0)
        result_.failure = std::to_string(result_.unexpected) + " unexpected warning or error line(s) in the log";
    if (result_.failure.empty() && result_.memoryJudged && result_.lastMB - result_.baselineMB > o_.memoryAllowanceMB)
        result_.failure = "resident memory grew by " + mb(result_.lastMB - result_.baselineMB) + ", more than the " +
                          mb(o_.memoryAllowanceMB) + " allowed";
    return result_;
}

}  // namespace

// The first two numbers in the file are the total and the resident size in pages: 25600 resident
// pages of 4096 bytes make 100 MB. A file that cannot be opened or parsed gives 0.
double residentMB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool expectedLogLine(const std::string& text) {
    // A network refuses a second full-screen ad while one is up (two placements asked at
    // once); the game goes on to its next network, as it does for any refusal.
    static const std::string network = "ads: ", busy = " while another ad is on screen";
    // The line must both start with the first text and end with the second. The length test comes
    // before the subtraction because that is unsigned and would wrap for a shorter line.
    return text.rfind(network, 0) == 0 && text.size() > busy.size() &&
           text.compare(text.size() - busy.size(), busy.size(), busy) == 0;
}

SoakResult runSoak(const SoakOptions& options, std::FILE* out) {
    runtime::HostOptions host = runtime::FreshGame::quiet();
    host.contentDir = options.contentDir;
    host.seed = options.firstSeed;
    host.records = false;  // a session, as a player plays one
    runtime::FreshGame fresh("vormel-soak", host);
    // Despite its name this holds the result in either case; failed() tells which.
    SoakResult failed;
    if (!fresh.ok()) {
        failed.failure = fresh.error();
    } else {
        Session session(options, fresh.host(), out);
        for (const engine::LogLine& line : fresh.host().log().lines()) session.logged(line);  // the start's
        fresh.host().log().setEcho([&session](const engine::LogLine& line) { session.logged(line); });
        failed = session.run();
        // The echo holds a reference to `session`, which goes away at the end of this block, so it
        // has to be cleared first.
        fresh.host().log().setEcho({});
    }
    if (out) {
        double minutes = failed.wallSeconds / 60;
        int baseline = std::max(1, std::min(options.baselineGame, options.games / 2));
        std::string memory =
            "memory " + mb(failed.baselineMB) + " at game " + std::to_string(baseline) + ", " + mb(failed.lastMB) + " at game " +
            std::to_string(failed.played) + " (" + (failed.lastMB >= failed.baselineMB ? "+" : "") +
            mb(failed.lastMB - failed.baselineMB) +
            (failed.memoryJudged ? ", allowance " + mb(options.memoryAllowanceMB) + ")" : "; not judged under the sanitizers)");
        std::string extra = options.extra ? options.extra() : "";
        std::fprintf(out,
                     "SOAK %s: %d of %d games, %d escaped, %.1f games a minute; %s; log %ld lines, %ld warnings, %ld unexpected; "
                     "%ld test ads in play%s%s%s%s\n",
                     failed.failed() ? "failed" : "passed", failed.played, options.games, failed.escaped,
                     minutes > 0 ? failed.played / minutes : 0.0, memory.c_str(), failed.logLines, failed.warnings,
                     failed.unexpected, failed.adsInPlay, extra.empty() ? "" : "; ", extra.c_str(), failed.failed() ? ": " : "",
                     failed.failure.c_str());
        std::fflush(out);
    }
    return failed;
}

}  // namespace app
