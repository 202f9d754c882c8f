// Reads the simulated ad networks' identifiers and test fills (see ad_settings.h), and
// names the roles and results of engine/ads.h. Does not run any network. Depends on
// nlohmann_json and the engine log.
#include "runtime/ads/ad_settings.h"

#include <cmath>
#include <limits>

#include "engine/log.h"

namespace engine {

// These names are also the keys of the "networks" settings, because adRoleNamed compares against
// them. Changing one here changes what the settings file must say.
const char* adRoleName(AdRole role) {
    switch (role) {
        case AdRole::Location: return "location";
        case AdRole::Engine: return "engine";
        case AdRole::Event: return "event";
        case AdRole::Video: return "video";
        case AdRole::Banner: return "banner";
    }
    // Reached only by a value outside the enumeration. Having no default case lets the compiler
    // warn when a new role is not named.
    return "?";
}

const char* showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    return "?";
}

}  // namespace engine

namespace runtime {

using nlohmann::json;

namespace {

// adRoleNamed and AdSettings::defaults both walk this list. A role left out could not be named in
// the settings and would have no identifiers.
constexpr engine::AdRole kRoles[] = {engine::AdRole::Location, engine::AdRole::Engine, engine::AdRole::Event,
                                     engine::AdRole::Video, engine::AdRole::Banner};

// The identifiers each network takes, with their test values.
const std::map<std::string, std::string>& testIdentifiers(engine::AdRole role) {
    // The rows are picked by the role's numeric value, so they must stand in the order of
    // engine::AdRole, as AdSettings::networks does. The keys matter as much as the values:
    // AdSettings::read takes an identifier only if its key is already here.
    static const std::map<std::string, std::string> ids[5] = {
        {{"appId", "test-location-app"}, {"appSignature", "test-location-signature"}},
        {{"gameId", "1000001"}},
        {{"sdkKey", "test-event-sdk-key"}},
        {{"appKey", "test-video-app"}, {"placementId", "TEST-VIDEO-PLACEMENT"}},
        {{"bannerUnitId", "test-banner-unit"}, {"interstitialUnitId", "test-interstitial-unit"}},
    };
    return ids[static_cast<int>(role)];
}

}  // namespace

// Matches the whole name, case included, so "Video" is not found. On false, `out` is left
// unwritten and must not be read.
bool adRoleNamed(const std::string& name, engine::AdRole& out) {
    for (engine::AdRole r : kRoles)
        if (name == engine::adRoleName(r)) {
            out = r;
            return true;
        }
    return false;
}

// `out` is written only when the fill could be read; with any error text it keeps what it held.
std::string readAdFill(const json& v, AdFill& out) {
    const char* expected = "expected \"ready\", \"none\", {\"after\": seconds} or {\"fail\": \"message\"}";
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "ready") {
            // A default AdFill is the ready one, and assigning it whole also clears seconds or a
            // message left from before.
            out = AdFill{};
            return "";
        }
        if (s == "none") {
            out = AdFill{AdFill::Kind::None, 0, ""};
            return "";
        }
        return expected;
    }
    // Exactly one member is allowed, so an object giving both "after" and "fail" is refused rather
    // than one of them winning.
    if (v.is_object() && v.size() == 1) {
        if (v.contains("after")) {
            const json& s = v["after"];
            // The type test has to come first, because get<double> throws on a text and this
            // reader reports problems as text. A delay of 0 is accepted.
            if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0)
                return "\"after\" must be a number of seconds from 0";
            out = AdFill{AdFill::Kind::After, s.get<double>(), ""};
            return "";
        }
        if (v.contains("fail")) {
            if (!v["fail"].is_string()) return "\"fail\" must be a message";
            out = AdFill{AdFill::Kind::Fail, 0, v["fail"].get<std::string>()};
            return "";
        }
    }
    return expected;
}

std::string describeAdFill(const AdFill& fill) {
    switch (fill.kind) {
        case AdFill::Kind::Ready: return "ready";
        case AdFill::Kind::None: return "none";
        case AdFill::Kind::After: return "after " + std::to_string(fill.seconds) + " s";
        case AdFill::Kind::Fail: return "fails: " + fill.message;
    }
    return "?";
}

// The unit's own entry wins, then "*", then ready. With "GameLoopEnd" set to "none" and "*" set to
// {"after": 2}, GameLoopEnd never loads and MainMenuStart loads after 2 seconds.
AdFill NetworkSettings::fill(const std::string& unit) const {
    if (auto it = fills.find(unit); it != fills.end()) return it->second;
    if (auto it = fills.find("*"); it != fills.end()) return it->second;
    return AdFill{};
}

std::string AdSettings::identifier(const std::string& key) const {
    const auto dot = key.find('.');
    engine::AdRole role;
    // The test order matters: without a dot the role is not looked up, and `role` has a value only
    // once adRoleNamed has returned true. Splitting at the first dot turns "video.placementId"
    // into the role "video" and the key "placementId".
    if (dot == std::string::npos || !adRoleNamed(key.substr(0, dot), role)) return "";
    const auto& ids = of(role).identifiers;
    auto it = ids.find(key.substr(dot + 1));
    return it == ids.end() ? std::string() : it->second;
}

// Only the identifiers need filling in; fills, length, caps and the reward values get their
// defaults from the member initializers.
AdSettings AdSettings::defaults() {
    AdSettings s;
    for (engine::AdRole r : kRoles) s.of(r).identifiers = testIdentifiers(r);
    return s;
}

namespace {

// Fills `cap` in place and touches only what it could read, so a refused value leaves the 0 that
// means no cap.
void readCap(const json& area, const std::string& at, FrequencyCap& cap, engine::Log& log) {
    if (!area.is_object()) {
        log.warning(at + " is not an object; no frequency cap");
        return;
    }
    for (const auto& [key, value] : area.items()) {
        // Choosing the destination first lets both settings share one range check; a null pointer
        // marks an unknown key.
        double* target = key == "interstitialSeconds"        ? &cap.interstitialSeconds
                         : key == "firstSessionQuietSeconds" ? &cap.firstSessionQuietSeconds
                                                             : nullptr;
        if (!target) {
            log.warning(at + "." + key + ": unknown setting; ignored");
        } else if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0) {
            *target = value.get<double>();
        } else {
            log.warning(at + "." + key + " must be a number of seconds, 0 or more; using 0 (no cap)");
        }
    }
}

}  // namespace

// Starts from the defaults and overwrites one value at a time, only after checking it. A bad entry
// therefore costs a warning and its own value, while its neighbours are still read.
AdSettings AdSettings::read(const json& networks, engine::Log& log) {
    AdSettings s = defaults();
    // Null counts as nothing configured and gives no warning, unlike a value of another wrong type
    // below.
    if (networks.is_null()) return s;
    const std::string where = "deployment settings: networks";
    if (!networks.is_object()) {
        log.warning(where + " is not an object; the ad networks use their test settings");
        return s;
    }
    for (const auto& [roleName, area] : networks.items()) {
        // The cap sits beside the networks in the same object, so it is picked out before the role
        // lookup, which would report it as an unknown network.
        if (roleName == "frequencyCap") {
            readCap(area, where + ".frequencyCap", s.cap, log);
            continue;
        }
        engine::AdRole role;
        if (!adRoleNamed(roleName, role)) {
            log.warning(where + "." + roleName + ": no such network (location, engine, event, video, banner); ignored");
            continue;
        }
        const std::string at = where + "." + roleName;
        if (!area.is_object()) {
            log.warning(at + " is not an object; that network uses its test settings");
            continue;
        }
        // A reference into the result, so the assignments below change `s` directly.
        NetworkSettings& n = s.of(role);
        for (const auto& [key, value] : area.items()) {
            const std::string here = at + "." + key;
            // The map holds the test identifiers' keys and only existing ones are assigned, so the
            // set of accepted keys does not grow while reading.
            if (n.identifiers.count(key)) {
                if (value.is_string() && !value.get<std::string>().empty())
                    n.identifiers[key] = value.get<std::string>();
                else
                    log.warning(here + " must be a non-empty text; using the test identifier");
            } else if (key == "fills") {
                if (!value.is_object()) {
                    log.warning(here + " must be an object of unit: fill; every unit is ready");
                    continue;
                }
                // "*" is stored like any other unit; NetworkSettings::fill gives it its meaning.
                for (const auto& [unit, f] : value.items()) {
                    AdFill fill;
                    std::string e = readAdFill(f, fill);
                    if (e.empty())
                        n.fills[unit] = fill;
                    else
                        log.warning(here + "." + unit + ": " + e + "; using \"ready\"");
                }
            } else if (key == "length") {
                // A length must be above 0, while the "after" delay of a fill may be 0.
                if (value.is_number() && value.get<double>() > 0 && std::isfinite(value.get<double>()))
                    n.length = value.get<double>();
                else
                    log.warning(here + " must be a number of seconds above 0; using 5");
            } else if (role == engine::AdRole::Event && key == "rewardAmount") {
                // A whole number that fits the coin count (JSON text gives others as well).
                constexpr int64_t kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
                // Unsigned is tested first because the library counts unsigned numbers as integers
                // too. Read as int64_t, 18446744073709551615 would become -1 and pass the range
                // test; compared as uint64_t it is refused. A number with a fraction part, even
                // 20.0, is neither kind and is refused as well.
                const bool fits = value.is_number_unsigned()  ? value.get<uint64_t>() <= static_cast<uint64_t>(kMost)
                                  : value.is_number_integer() ? value.get<int64_t>() >= kLeast && value.get<int64_t>() <= kMost
                                                              : false;
                if (fits)
                    s.rewardAmount = static_cast<int>(value.get<int64_t>());
                else
                    log.warning(here + " must be a whole number of coins (at most " + std::to_string(kMost) + "); using 10");
            } else if (role == engine::AdRole::Event && key == "currency") {
                // An empty text is accepted here, unlike for the identifiers.
                if (value.is_string())
                    s.currency = value.get<std::string>();
                else
                    log.warning(here + " must be a text; using \"coins\"");
            } else {
                // Also reached by "rewardAmount" or "currency" under any network but "event",
                // since those two branches test the role.
                log.warning(here + ": unknown setting; ignored");
            }
        }
    }
    return s;
}

}  // namespace runtime
