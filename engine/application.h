// The application around the game: its identifier, external links, reachability, quit.
#pragma once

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

    // Hands a link to the operating system (http, https and market links only); an empty
    // or unsupported link is logged and nothing else happens. Every link handed over is
    // also recorded, for tests.
    void openURL(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return opened_; }
    // Whether links really leave the process (off in headless runs and tests).
    void setHandOff(bool handOff) { handOff_ = handOff; }

    // What the network looks like: a desktop with a network up reports local network.
    Reachability reachability() const;
    // Fixes the answer (tests, scenarios, the --offline flag); otherwise the machine is asked.
    void setReachability(Reachability r) {
        fixed_ = true;
        reachability_ = r;
    }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    Log& log_;
    std::string identifier_ = "com.vormel.game";
    std::vector<std::string> opened_;
    bool handOff_ = false;
    bool fixed_ = false;
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
    bool quitRequested_ = false;
};

}  // namespace engine
