// External links and network reachability on a desktop.
//
// Links go to the desktop's opener (xdg-open) through posix_spawn with an argument
// vector, never through a shell, and only for the schemes the game uses (http, https,
// market); each opener process is reaped by a small waiting thread, so none is left a
// zombie. In the browser build the same links open in a new tab (window.open with
// "noopener", so the page opened cannot reach the game's). Reachability is the answer fixed by the deployment settings, a scenario or
// --offline, else a local network. Does not check that a link's page exists.
#include "engine/application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#endif

#include "engine/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

namespace {
bool supportedLink(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}

#ifndef __EMSCRIPTEN__
// Waits for the opener to end (xdg-open hands the link on and exits soon).
void reap(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}
#endif
}  // namespace

void Application::openURL(const std::string& url) {
    if (url.empty() || !supportedLink(url)) {
        log_.warning("Cannot open link '" + url + "': empty or unsupported.");
        return;
    }
    opened_.push_back(url);
    if (!handOff_) return;
#ifdef __EMSCRIPTEN__
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        log_.warning("Cannot open link '" + url + "': no desktop opener.");
        return;
    }
    reap(pid);
#endif
}

Reachability Application::reachability() const { return fixed_ ? reachability_ : Reachability::ViaLocalAreaNetwork; }

}  // namespace engine
