// Deployment settings: the publisher's addresses and identifiers, read once at start from
// the content folder's settings.json. One top-level object per area:
//
//   { "links":     { "appDetails": "...", "developerPage": "...", "incentiveStorePage": "..." },
//     "promotion": { "listUrl": "content:promo/promotion.plist" },
//     "rating":    { "listUrl": "content:promo/rating.plist" },
//     "network":   { "reachability": "local" },
//     "networks":  { ... the ad networks' identifiers and test fills ... } }
//
// Every text value that starts with "content:" names a file of the content folder and is
// turned into an absolute file:// address when the file is read, so the committed file
// holds no machine path. A missing or malformed file (or a top-level value that is not an
// object, or nesting deeper than the JSON reader's limit) gives one log line naming the
// file and what is wrong, and every value falls back to its default; a setting the game
// reads as a text (links.*, promotion.listUrl, rating.listUrl, network.reachability) that
// holds another kind of value ("appDetails": 0) is left out, as if absent, with one log
// line naming it. It never throws. Does not watch the file, does not write it.
//
// Depends on nlohmann_json. Backends read the parsed areas (area()); components see the
// same values as flat text through engine::Application::deploymentSetting("area.key"),
// which publish() fills (nested objects and arrays flatten with dots: "networks.banner.
// unitId", "networks.video.fills.0").
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Application;
class Log;
}  // namespace engine

namespace runtime {

class DeploymentSettings {
public:
    static constexpr const char* kFileName = "settings.json";

    DeploymentSettings() = default;
    // Reads <contentDir>/settings.json; problems are logged once on `log`.
    static DeploymentSettings read(const std::string& contentDir, engine::Log& log);
    // Parses a document's text as if it were that file (`source` names it in messages).
    static DeploymentSettings parse(const std::string& text, const std::string& source, const std::string& contentDir,
                                    engine::Log& log);

    // The area's object ({} when absent or not an object).
    const nlohmann::json& area(const std::string& name) const;
    // A text value of an area: `fallback` when absent or not a text.
    std::string text(const std::string& area, const std::string& key, const std::string& fallback = "") const;
    // Every value as flat text, "area.key" -> text (numbers and truth values as JSON text).
    std::map<std::string, std::string> flatten() const;
    // Hands the flat values to the application, where components read them.
    void publish(engine::Application& app) const;

    // "" when the file was read without a problem, else the (first) logged line.
    const std::string& problem() const { return problem_; }

private:
    nlohmann::json root_ = nlohmann::json::object();
    std::string problem_;
};

// "content:promo/x.plist" -> "file:///abs/content/promo/x.plist"; other texts unchanged.
std::string resolveContentAddress(const std::string& value, const std::string& contentDir);

}  // namespace runtime
