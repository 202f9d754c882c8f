// The simulated ad networks' settings: each network's identifiers and test fills, read
// from the "networks" object of the deployment settings (content/settings.json):
//
//   "networks": {
//     "location": { "appId": "...", "appSignature": "...", "length": 5,
//                   "fills": { "MainMenuStart": "ready", "GameLoopEnd": "none", "*": "ready" } },
//     "engine":   { "gameId": "...", "length": 5, "fills": { "video": {"after": 2}, "rewardedVideo": "ready" } },
//     "event":    { "sdkKey": "...", "rewardAmount": 10, "currency": "coins",
//                   "fills": { "interstitial": "ready", "rewarded": {"fail": "No fill"} } },
//     "video":    { "appKey": "...", "placementId": "...", "length": 5, "fills": { "*": "ready" } },
//     "banner":   { "bannerUnitId": "...", "interstitialUnitId": "...", "fills": { "banner": "ready" } } }
//
//   "frequencyCap": { "interstitialSeconds": 90, "firstSessionQuietSeconds": 60 }
//
// A fill is "ready" (loads at once), "none" (never loads), {"after": seconds} (loads after
// that many seconds of real time) or {"fail": "message"} (the load fails with the message);
// "*" is the fill of every unit not named. A missing network, identifier or fill takes its
// default (test identifiers, every unit "ready", 5 s); a value that cannot be read is
// logged once, naming it, and takes its default as well. Never throws.
// Depends on nlohmann_json; knows nothing of the networks' behaviour.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ads.h"

namespace engine {
class Log;
}

namespace runtime {

struct AdFill {
    enum class Kind { Ready, None, After, Fail };
    Kind kind = Kind::Ready;
    double seconds = 0;   // After
    std::string message;  // Fail
};

// Reads a fill; "" when it could be read, else what is wrong with it.
std::string readAdFill(const nlohmann::json& value, AdFill& out);
// "ready", "none", "after 2 s", "fails: No fill".
std::string describeAdFill(const AdFill& fill);

struct NetworkSettings {
    std::map<std::string, std::string> identifiers;
    std::map<std::string, AdFill> fills;  // by unit; "*" for the rest
    double length = 5;                    // seconds a test ad runs

    AdFill fill(const std::string& unit) const;
};

// How often a network shows interstitials (non-rewarded full-screen ads), as real networks
// cap it on their side: at most one per `interstitialSeconds` of real time per network,
// and none in the first `firstSessionQuietSeconds` of the player's first session. 0 is no
// cap (the default when the settings name none).
struct FrequencyCap {
    double interstitialSeconds = 0;
    double firstSessionQuietSeconds = 0;
};

struct AdSettings {
    NetworkSettings networks[5];  // by engine::AdRole
    FrequencyCap cap;
    int rewardAmount = 10;  // the event network's reward event
    std::string currency = "coins";

    NetworkSettings& of(engine::AdRole role) { return networks[static_cast<int>(role)]; }
    const NetworkSettings& of(engine::AdRole role) const { return networks[static_cast<int>(role)]; }
    // "banner.bannerUnitId" -> the identifier ("" for an unknown key).
    std::string identifier(const std::string& key) const;

    // The defaults: test identifiers, every unit ready, 5 s ads.
    static AdSettings defaults();
    // Reads the "networks" object over the defaults; problems go to `log`, one line each.
    static AdSettings read(const nlohmann::json& networks, engine::Log& log);
};

// "location" -> AdRole::Location; false for an unknown name.
bool adRoleNamed(const std::string& name, engine::AdRole& out);

}  // namespace runtime
