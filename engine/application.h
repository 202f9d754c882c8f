// The application around the game: its identifier, external links, reachability, quit.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Log;

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

class Application {
public:
    explicit Application(Log& log) : log_(log) {}
    virtual ~Application() = default;

    // The package identifier of the game, a setting ("com.vormel.game" by default).
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }

    // The deployment settings (content/settings.json, runtime/web/deployment_settings.h) as
    // flat text: deploymentSetting("links.appDetails"); "" when the setting is absent.
    std::string deploymentSetting(const std::string& path) const {
        auto it = deployment_.find(path);
        return it == deployment_.end() ? std::string() : it->second;
    }
    void setDeploymentSettings(std::map<std::string, std::string> values) { deployment_ = std::move(values); }

    // Hands a link to the operating system (http, https and market links only, at most
    // kMaxLinkBytes, no control characters); a link refused (by those rules, or by the
    // desktop: no opener, no store for a market link) is logged in a shortened, escaped
    // form and recorded, and nothing else happens. Every link handed over is also
    // recorded, for tests. With hand-off on (the real game) the link goes to the desktop's
    // opener (xdg-open), whose process is reaped when it ends; a market link goes as the
    // store's web page for the same identifier (links.appDetails + the identifier).
    static constexpr size_t kMaxLinkBytes = 2048;
    void openURL(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return opened_; }
    struct RefusedLink {
        std::string link;  // as the game gave it
        std::string why;   // "a control character in it", "unsupported", ...
    };
    const std::vector<RefusedLink>& refusedLinks() const { return refused_; }
    // A link as a log line shows it: its first 96 bytes, control characters, quotes and
    // backslashes escaped (\x0a), and the whole length when it was cut.
    static std::string shownLink(const std::string& url);
    // Whether links really leave the process (on in the game; off in tests and scenarios,
    // which only record).
    void setHandOff(bool handOff) { handOff_ = handOff; }
    bool handOff() const { return handOff_; }

    // What the network looks like: a desktop reports a local network unless the
    // deployment settings, a scenario or --offline fixed another answer.
    Reachability reachability() const;
    // Fixes the answer (tests, scenarios, the --offline flag); otherwise the machine is asked.
    void setReachability(Reachability r) {
        fixed_ = true;
        reachability_ = r;
    }

    // A notice the platform shows over the game until it is cleared ("" for none): what
    // the player must know that no scene shows (progress that cannot be saved).
    const std::string& notice() const { return notice_; }
    void setNotice(std::string text) { notice_ = std::move(text); }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    Log& log_;
    std::string identifier_ = "com.vormel.game";
    void refuse(const std::string& url, const std::string& why);

    std::vector<std::string> opened_;
    std::vector<RefusedLink> refused_;
    std::map<std::string, std::string> deployment_;
    bool handOff_ = false;
    bool fixed_ = false;
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
    bool quitRequested_ = false;
    std::string notice_;
};

}  // namespace engine
