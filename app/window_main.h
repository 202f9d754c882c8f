// The game in a window: the normal play, the autopilot drawn as it plays, screenshots
// and recordings (runtime/host/window_host.h). Returns the process exit code.
#pragma once

#include "app/options.h"

namespace app {

int runWindow(const Options& options, const char* argv0);

}  // namespace app
