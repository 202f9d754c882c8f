// The game. Headless runs go as fast as the machine allows with a fixed frame time and
// print the developer log; the windowed game builds on the same host.
#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/level_checker.h"
#include "app/list_components.h"
#include "app/options.h"
#include "runtime/host/game_host.h"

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
    if (!options->headless && !options->checkLevel) std::printf("vormel: no window in this build yet; running headless.\n");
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
        return r.setupFailed ? 1 : 0;
    }

    runtime::HostOptions host;
    host.contentDir = options->contentDir.empty() ? runtime::findContentDir(argv[0]) : options->contentDir;
    host.dataDir = options->dataDir;
    host.seed = options->seed;
    host.echoLog = !options->checkLevel;  // the check prints its own report only
    runtime::GameHost game(host);
    if (!game.setupError().empty()) {
        if (options->checkLevel) return app::reportLevel({game.setupError()}, stdout);
        return 1;
    }
    if (options->checkLevel) return app::reportLevel(app::checkLevel(game, options->checkScene), stdout);
    if (options->offline) game.context().app.setReachability(engine::Reachability::NotReachable);
    std::string first = options->scene;
    if (first.empty() && !game.world().buildScenes().empty()) first = game.world().buildScenes().front().name;
    if (!game.start(first)) return 1;

    long frames = options->frames >= 0 ? options->frames : 600;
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
    std::fflush(stdout);
    return 0;
}
