// The soak drawn in a window: the same session, each frame presented, with OpenGL's error
// flag read after every frame (a session must never raise one).
#include "app/soak_window.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/soak.h"
#include "runtime/host/window_host.h"
#include "runtime/render/gl.h"

namespace app {

int runSoakWindow(const Options& o, const std::string& contentDir, runtime::WindowOptions w) {
    SoakOptions soak;
    soak.games = static_cast<int>(o.soakGames);
    soak.firstSeed = o.seed;
    soak.contentDir = contentDir;
    soak.dt = o.dt;
    soak.maxGameSeconds = o.maxGameSeconds;
    w.input = false;  // the session's taps and the autopilot hold the controls
    std::unique_ptr<runtime::WindowHost> window;
    std::string failure;
    long glErrors = 0;
    soak.onFrame = [&](runtime::GameHost& game, float dt) {
        if (!window) {
            window = std::make_unique<runtime::WindowHost>(game, w);
            if (!window->ok()) {
                failure = window->error();
                return false;
            }
        }
        bool open = window->present(dt);
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (++glErrors <= 10) std::fprintf(stderr, "soak: OpenGL error 0x%04x after a frame\n", static_cast<unsigned>(e));
        }
        return open;
    };
    soak.extra = [&]() { return "gl errors " + std::to_string(glErrors); };
    soak.onEnd = [&](runtime::GameHost&) { window.reset(); };  // the window goes before the game
    SoakResult r = runSoak(soak, stdout);
    if (!failure.empty()) std::fprintf(stderr, "vormel: %s\n", failure.c_str());
    return r.failed() || glErrors > 0 || !failure.empty() ? 1 : 0;
}

}  // namespace app
