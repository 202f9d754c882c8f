// External links and network reachability on a desktop.
//
// Links go to the desktop's opener (xdg-open) through posix_spawn with an argument
// vector, never through a shell, and only for the schemes the game uses (http, https,
// market), no longer than kMaxLinkBytes and without control characters; a refused link is
// logged in a shortened, escaped form and recorded. A desktop has no store: a market link
// ("market://details?id=ID") is handed over as the store's web page for the same
// identifier (the deployment setting links.appDetails followed by ID), or, where there is
// no such page, refused with a line saying so. Each opener process is reaped by a small
// waiting thread, so none is left a zombie. Reachability is the answer fixed by the
// deployment settings, a scenario or --offline, else a local network. In the browser build
// the same links open in a new tab (window.open with "noopener", so the page opened cannot
// reach the game's). Does not check that a link's page exists.
#include "engine/application.h"

#include <cstdio>
#include <cstring>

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

const char* const kSchemes[] = {"http://", "https://", "market://"};

bool hasScheme(const std::string& url, const char* scheme) {
    const size_t n = std::strlen(scheme);
    return url.size() > n && url.compare(0, n, scheme) == 0;
}

// Why a link may not leave the game ("" when it may).
std::string refusal(const std::string& url) {
    if (url.empty()) return "empty";
    if (url.size() > Application::kMaxLinkBytes)
        return "longer than " + std::to_string(Application::kMaxLinkBytes) + " bytes (" + std::to_string(url.size()) + ")";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "a control character in it";
    for (const char* scheme : kSchemes)
        if (hasScheme(url, scheme)) return "";
    return "unsupported";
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

std::string Application::shownLink(const std::string& url) {
    constexpr size_t kShown = 96;
    std::string out;
    for (size_t i = 0; i < url.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '\'') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > kShown) out += "... (" + std::to_string(url.size()) + " bytes)";
    return out;
}

void Application::refuse(const std::string& url, const std::string& why) {
    refused_.push_back(RefusedLink{url, why});
    log_.warning("Cannot open link '" + shownLink(url) + "': " + why + ".");
}

void Application::openURL(const std::string& url) {
    if (std::string why = refusal(url); !why.empty()) return refuse(url, why);
    opened_.push_back(url);
    if (!handOff_) return;
    std::string target = url;
    if (hasScheme(url, "market://")) {
        static const std::string details = "market://details?id=";
        const std::string page = deploymentSetting("links.appDetails");
        const bool web = hasScheme(page, "https://") || hasScheme(page, "http://");
        if (url.compare(0, details.size(), details) != 0 || url.size() == details.size() || !web)
            return refuse(url, "no store on this desktop for a market link, and no store web page for it");
        target = page + url.substr(details.size());
        if (std::string bad = refusal(target); !bad.empty()) return refuse(url, "its store web page is " + bad);
        log_.info("Opening market link '" + shownLink(url) + "' as the store's web page '" + shownLink(target) + "'.");
    }
#ifdef __EMSCRIPTEN__
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, target.c_str());
#else
    pid_t pid;
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    if (int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ); error != 0)
        return refuse(url, std::string("the desktop's opener xdg-open could not be started (") + std::strerror(error) + ")");
    reap(pid);
#endif
}

Reachability Application::reachability() const { return fixed_ ? reachability_ : Reachability::ViaLocalAreaNetwork; }

}  // namespace engine
