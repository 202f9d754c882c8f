// The game. Headless runs go as fast as the machine allows with a fixed frame time and
// print the developer log; the windowed game builds on the same host.
#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/level_checker.h"
#include "app/list_components.h"
#include "app/options.h"
#include "app/soak.h"
#include "app/window_main.h"
#include "runtime/host/game_host.h"
#include "runtime/host/scene_file.h"
#include "runtime/store/sqlite_store.h"

namespace {

// Checks each scene in turn and prints which one it checked above its verdict. Exit status:
// 2 when a scene does not exist, else 1 when any has a problem, else 0.
int checkLevels(runtime::GameHost& game, std::vector<std::string> scenes) {
    if (scenes.empty()) scenes.push_back("GamePlay");
    int status = 0;
    for (const std::string& scene : scenes) {
        std::printf("checking %s\n", scene.c_str());
        if (!runtime::sceneExists(game.world(), scene)) {
            std::printf("no scene %s: neither a scene of the build's list nor a readable file\n", scene.c_str());
            status = 2;
            continue;
        }
        int verdict = app::reportLevel(app::checkLevel(game, scene), stdout);
        if (status == 0) status = verdict;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "vormel: %s\n%s\n", error.c_str(), app::usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", app::usage());
        return 0;
    }
    if (options->listComponents) return app::listComponents(options->listType, stdout);
    if (!options->headless && !options->checkLevel) return app::runWindow(*options, argv[0]);
    if (options->soakGames > 0) {
        app::SoakOptions soak;
        soak.games = static_cast<int>(options->soakGames);
        soak.firstSeed = options->seed;
        soak.contentDir = options->contentDir.empty() ? runtime::findContentDir(argv[0]) : options->contentDir;
        soak.dt = options->dt;
        soak.maxGameSeconds = options->maxGameSeconds;
        return app::runSoak(soak, stdout).failed() ? 1 : 0;
    }
    if (options->autopilot) {
        app::AutopilotOptions pilot;
        pilot.seed = options->seed;
        pilot.difficulty = options->difficulty;
        pilot.policy = options->policy == "reckless" ? app::Policy::Reckless : app::Policy::Escape;
        pilot.dataDir = options->dataDir;
        pilot.contentDir = options->contentDir.empty() ? runtime::findContentDir(argv[0]) : options->contentDir;
        pilot.dt = options->dt;
        pilot.maxGameSeconds = options->maxGameSeconds;
        app::AutopilotResult r = app::runAutopilot(pilot, stdout);
        return r.setupFailed || r.progressUnsaved ? 1 : 0;
    }

    runtime::HostOptions host;
    host.contentDir = options->contentDir.empty() ? runtime::findContentDir(argv[0]) : options->contentDir;
    host.dataDir = options->dataDir;
    host.seed = options->seed;
    host.echoLog = !options->checkLevel;  // the check prints its own report only
    host.records = false;                 // printed as it comes, read by no one afterwards
    runtime::GameHost game(host);
    // A store that cannot use its file says so in the log, and here where the player sees it.
    if (!game.store().problem().empty()) std::fprintf(stderr, "vormel: %s\n", game.store().problem().c_str());
    if (!game.setupError().empty()) {
        if (options->checkLevel) return app::reportLevel({game.setupError()}, stdout);
        return 1;
    }
    if (options->checkLevel) return checkLevels(game, options->checkScenes);
    if (options->offline) game.context().app.setReachability(engine::Reachability::NotReachable);
    std::string first = options->scene;
    if (first.empty() && !game.world().buildScenes().empty()) first = game.world().buildScenes().front().name;
    error.clear();
    if (!runtime::loadSceneOrFile(game.world(), first, error)) {
        std::fprintf(stderr, "vormel: the scene %s does not load: %s\n", first.c_str(), error.c_str());
        return 1;
    }

    long frames = options->frames >= 0 ? options->frames : 600;
    game.world().setProfiling(options->profile);
    // Scene changes are part of what a headless run shows.
    std::string scene = game.world().activeSceneName();
    std::printf("vormel: scene %s\n", scene.c_str());
    for (long i = 0; i < frames && !game.context().app.quitRequested(); ++i) {
        game.frame(options->dt);
        if (game.world().activeSceneName() != scene) {
            scene = game.world().activeSceneName();
            std::printf("vormel: scene %s at %.2f s\n", scene.c_str(), game.context().time.unscaledTime());
        }
    }
    if (options->profile) {
        const runtime::FrameProfile& profile = game.world().profile();
        std::printf("vormel: profile of %llu frames, per stage and phase of the frame\n",
                    static_cast<unsigned long long>(profile.frames));
        for (const std::string& line : profile.lines()) std::printf("vormel: profile %s\n", line.c_str());
    }
    std::fflush(stdout);
    // The run was asked to keep its progress in the data folder: a store that could not
    // save it fails the run (after playing it in memory).
    if (std::string unsaved = game.unsavedAtQuit(); !unsaved.empty()) {
        std::fprintf(stderr, "vormel: %s\n", unsaved.c_str());
        return 1;
    }
    const runtime::WorldCore& world = game.world();
    if (world.failedLoads() > 0) {
        std::fprintf(stderr, "vormel: %d scene load(s) failed; the first: %s\n", world.failedLoads(),
                     world.firstLoadError().c_str());
        return 1;
    }
    return 0;
}
