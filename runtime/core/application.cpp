// External links and network reachability on a desktop.
//
// Links go to the desktop's opener (xdg-open) through posix_spawn with an argument
// vector, never through a shell, and only for the schemes the game uses.
#include "engine/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/log.h"

extern char** environ;

namespace engine {

namespace {
bool supportedLink(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}
}  // namespace

void Application::openURL(const std::string& url) {
    if (url.empty() || !supportedLink(url)) {
        log_.warning("Cannot open link '" + url + "': empty or unsupported.");
        return;
    }
    opened_.push_back(url);
    if (!handOff_) return;
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        log_.warning("Cannot open link '" + url + "': no desktop opener.");
}

Reachability Application::reachability() const {
    if (fixed_) return reachability_;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

}  // namespace engine
