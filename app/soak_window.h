// The soak (app/soak.h) drawn in a window; OpenGL errors fail it.
#pragma once

#include <string>

#include "app/options.h"
#include "runtime/host/window_host.h"

namespace app {

// Plays o.soakGames games in a window made with `w`; the exit status (0 passed, 1 failed).
int runSoakWindow(const Options& o, const std::string& contentDir, runtime::WindowOptions w);

}  // namespace app
