// The window run of the game binary.
#include "app/window_main.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/autopilot.h"
#include "app/soak_window.h"
#include "runtime/host/game_host.h"
#include "runtime/host/scene_file.h"
#include "runtime/host/window_host.h"
#include "runtime/store/sqlite_store.h"

namespace app {

namespace {

// Turns the parsed flags into a window run, in one of two ways. In normal play runWindow builds
// the game, opens a window on it, loads the first scene and lets the window drive the frames. With
// the autopilot, runAutopilot drives instead, and the window is fed through callbacks, one picture
// per frame. Both share the same window settings, and in both the window must go before the game
// it draws.
constexpr long kScreenshotFrames = 120;  // frames drawn before a screenshot when --frames is not given

runtime::WindowOptions windowOptions(const Options& o) {
    runtime::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.screenshot = o.screenshot;
    w.recordDir = o.recordDir;
    w.recordEvery = o.recordEvery;
    w.announceFirstFrame = o.announceFirstFrame;
    bool pictures = !o.screenshot.empty() || !o.recordDir.empty();
    // Pictures are made at the fixed frame time, as fast as they draw, so that a run can be repeated.
    w.pace = !pictures;
    w.fixedDt = pictures ? o.dt : 0;
    w.frames = o.frames >= 0 ? o.frames : (!o.screenshot.empty() ? kScreenshotFrames : -1);
    return w;
}

bool prepareRecordDir(const std::string& dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    // The error_code overload reports failure without throwing. A folder that already exists is no
    // error, which is why `ec` is tested and not the returned bool.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "vormel: --record %s: cannot make the folder (%s)\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    std::printf("vormel: recording pictures into %s\n", dir.c_str());
    return true;
}

int runAutopilotWindow(const Options& o, const std::string& contentDir) {
    AutopilotOptions pilot;
    pilot.seed = o.seed;
    pilot.difficulty = o.difficulty;
    pilot.policy = o.policy == "reckless" ? Policy::Reckless : Policy::Escape;
    pilot.dataDir = o.dataDir;
    pilot.contentDir = contentDir;
    pilot.dt = o.dt;
    pilot.maxGameSeconds = o.maxGameSeconds;
    runtime::WindowOptions w = windowOptions(o);
    w.input = false;  // the autopilot holds the controls
    std::unique_ptr<runtime::WindowHost> window;
    std::string failure;
    long frames = 0;
    pilot.onFrame = [&](runtime::GameHost& game, float dt) {
        if (!window) {
            window = std::make_unique<runtime::WindowHost>(game, w);
            if (!window->ok()) {
                failure = window->error();
                return false;
            }
        }
        bool open = window->present(dt);
        ++frames;
        return open && (w.frames < 0 || frames < w.frames);
    };
    bool pictureFailed = false;
    // The window draws the autopilot's world: it writes its last picture and goes before
    // the game does.
    pilot.onEnd = [&](runtime::GameHost&) {
        if (window && !w.screenshot.empty()) {
            std::string error;
            if (!window->writeScreenshot(w.screenshot, error)) {
                std::fprintf(stderr, "vormel: %s\n", error.c_str());
                pictureFailed = true;
            }
        }
        window.reset();
    };
    AutopilotResult r = runAutopilot(pilot, stdout);
    if (!failure.empty()) {
        std::fprintf(stderr, "vormel: %s\n", failure.c_str());
        return 1;
    }
    return r.setupFailed || pictureFailed || r.progressUnsaved ? 1 : 0;
}

}  // namespace

int runWindow(const Options& o, const char* argv0) {
    std::string contentDir = o.contentDir.empty() ? runtime::findContentDir(argv0) : o.contentDir;
    if (!prepareRecordDir(o.recordDir)) return 1;
    if (o.autopilot) return runAutopilotWindow(o, contentDir);
    if (o.soakGames > 0) return runSoakWindow(o, contentDir, windowOptions(o));

    runtime::HostOptions host;
    host.contentDir = contentDir;
    host.dataDir = o.dataDir;
    host.seed = o.seed;
    host.soundDevice = true;  // a window run is heard
    host.records = false;     // a player's session, as long as it lasts
    runtime::GameHost game(host);
    // A store that cannot use its file says so in the log, here, and on screen (the save watch).
    if (!game.store().problem().empty()) std::fprintf(stderr, "vormel: %s\n", game.store().problem().c_str());
    if (!game.setupError().empty()) return 1;
    if (o.offline) game.context().app.setReachability(engine::Reachability::NotReachable);
    game.context().app.setHandOff(true);  // the played game opens links on the desktop
    runtime::WindowHost window(game, windowOptions(o));
    if (!window.ok()) {
        std::fprintf(stderr, "vormel: %s\n", window.error().c_str());
        return 1;
    }
    std::string first = o.scene;
    if (first.empty() && !game.world().buildScenes().empty()) first = game.world().buildScenes().front().name;
    std::string error;
    if (!runtime::loadSceneOrFile(game.world(), first, error)) {
        std::fprintf(stderr, "vormel: the scene %s does not load: %s\n", first.c_str(), error.c_str());
        return 1;
    }
    int status = window.run();
    // A quit that would lose progress says so and fails, as a headless run does.
    if (std::string unsaved = game.unsavedAtQuit(); !unsaved.empty()) {
        std::fprintf(stderr, "vormel: %s\n", unsaved.c_str());
        return 1;
    }
    return status;
}

}  // namespace app
