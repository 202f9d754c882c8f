// Reads content/settings.json into areas of JSON and flat "area.key" texts (see the header).
#include "runtime/web/deployment_settings.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/log.h"
#include "runtime/core/json_read.h"
#include "runtime/core/read_file.h"

namespace runtime {

namespace {

// Turns the settings text into a checked JSON tree and answers lookups from it. read() loads the
// file and passes its text to parse(), which refuses a document that is not an object of objects,
// drops known settings that are not texts, and rewrites "content:" values to file addresses. A
// refused document gives settings with no areas and a problem text, so lookups fall back to their
// defaults. area() and text() read the tree, and publish() hands a flat copy to the application.
const nlohmann::json& emptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

// Replaces values in place at any depth of objects and lists. Keys, numbers, booleans and nulls
// are left alone.
void resolveAll(nlohmann::json& j, const std::string& contentDir) {
    if (j.is_string()) {
        j = resolveContentAddress(j.get<std::string>(), contentDir);
    } else if (j.is_structured()) {
        for (auto& child : j) resolveAll(child, contentDir);
    }
}

// The settings the game reads as texts (the ad networks' area checks its own values).
struct KnownSetting {
    const char* area;
    const char* key;
};
const KnownSetting kKnownSettings[] = {
    {"links", "appDetails"},  {"links", "developerPage"}, {"links", "incentiveStorePage"},
    {"promotion", "listUrl"}, {"rating", "listUrl"},      {"network", "reachability"},
};

// A value as JSON text for a log line, cut to a few dozen characters.
std::string shortJson(const nlohmann::json& value) {
    std::string text = value.is_structured() ? (value.is_array() ? "a list" : "an object") : value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// Joins the keys and list positions on the way down with dots: {"links":{"a":["x",5]}} gives
// "links.a.0" = "x" and "links.a.1" = "5". Texts are stored without their JSON quotes; nulls and
// empty objects or lists leave no entry.
void flattenInto(const nlohmann::json& j, const std::string& path, std::map<std::string, std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) flattenInto(value, path.empty() ? key : path + "." + key, out);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) flattenInto(j[i], path + "." + std::to_string(i), out);
    } else if (j.is_string()) {
        out[path] = j.get<std::string>();
    } else if (!j.is_null()) {
        out[path] = j.dump();
    }
}

}  // namespace

std::string resolveContentAddress(const std::string& value, const std::string& contentDir) {
    static const std::string prefix = "content:";
    if (value.rfind(prefix, 0) != 0) return value;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::absolute(contentDir.empty() ? "." : contentDir, ec);
    std::string abs = (base / value.substr(prefix.size())).lexically_normal().generic_string();
    return "file://" + abs;
}

DeploymentSettings DeploymentSettings::read(const std::string& contentDir, engine::Log& log) {
    const std::string path = contentDir + "/" + kFileName;
    std::string text;
    if (FileError error; !readFile(path, text, fileKinds::kSettings, &error)) {
        DeploymentSettings s;
        s.problem_ = path + ": cannot read the deployment settings (" + error.why + "); using the defaults";
        log.warning(s.problem_);
        return s;
    }
    return parse(text, path, contentDir, log);
}

DeploymentSettings DeploymentSettings::parse(const std::string& text, const std::string& source, const std::string& contentDir,
                                             engine::Log& log) {
    DeploymentSettings s;
    nlohmann::json doc;
    if (std::string why; !parseJson(text, doc, why)) {
        s.problem_ = source + ": " + why + " in the deployment settings; using the defaults";
        log.warning(s.problem_);
        return s;
    }
    if (!doc.is_object()) {
        s.problem_ = source + ": the deployment settings are not an object of areas; using the defaults";
        log.warning(s.problem_);
        return s;
    }
    for (const auto& [key, value] : doc.items())
        if (!value.is_object()) {
            // One bad area drops the whole document, including areas already passed, as root_ is
            // filled only at the end.
            s.problem_ = source + ": area '" + key + "' is not an object; using the defaults";
            log.warning(s.problem_);
            return s;
        }
    // A known setting of the wrong kind is left out, as if absent, with one line naming it.
    for (const KnownSetting& known : kKnownSettings) {
        auto area = doc.find(known.area);
        if (area == doc.end()) continue;
        auto value = area->find(known.key);
        // A missing setting is fine, but a null counts as the wrong kind. {"rating":{"listUrl":5}}
        // logs "rating.listUrl is 5, not a text" and loses that key, so text() gives its fallback.
        if (value == area->end() || value->is_string()) continue;
        std::string line = source + ": " + known.area + "." + known.key + " is " + shortJson(*value) +
                           ", not a text; that setting is left out (its default is used)";
        log.warning(line);
        // Every wrong setting is logged, but the problem text keeps the first one only.
        if (s.problem_.empty()) s.problem_ = line;
        area->erase(value);
    }
    resolveAll(doc, contentDir);
    s.root_ = std::move(doc);
    return s;
}

// The reference points into this object's tree, or to a shared empty object for an unknown name,
// so it must not outlive these settings.
const nlohmann::json& DeploymentSettings::area(const std::string& name) const {
    auto it = root_.find(name);
    return it == root_.end() || !it->is_object() ? emptyObject() : *it;
}

std::string DeploymentSettings::text(const std::string& areaName, const std::string& key, const std::string& fallback) const {
    const nlohmann::json& a = area(areaName);
    auto it = a.find(key);
    return it == a.end() || !it->is_string() ? fallback : it->get<std::string>();
}

std::map<std::string, std::string> DeploymentSettings::flatten() const {
    std::map<std::string, std::string> out;
    flattenInto(root_, "", out);
    return out;
}

void DeploymentSettings::publish(engine::Application& app) const { app.setDeploymentSettings(flatten()); }

}  // namespace runtime
