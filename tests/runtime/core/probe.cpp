/*
 * Registers the Probe component under the names that scene text and calls by name use, and gives
 * the tests helpers to write probe scenes and read the log. Loading the text from probeScene fills
 * probes through these registrations; what they then log comes back in order through texts, or
 * filtered through linesWith.
 */
#include "tests/runtime/core/probe.h"

#include "engine/reflect.h"

VORMEL_REGISTER(Probe) {
    type.field("label", &Probe::label);
    type.field("logUpdates", &Probe::logUpdates);
    type.field("logFixed", &Probe::logFixed);
    type.field("logLate", &Probe::logLate);
    type.field("number", &Probe::number);
    type.field("speed", &Probe::speed);
    type.field("offset", &Probe::offset);
    type.field("turn", &Probe::turn);
    type.field("target", &Probe::target);
    type.field("buddy", &Probe::buddy);
    type.field("numbers", &Probe::numbers);
    type.field("targets", &Probe::targets);
    type.method("Ping", &Probe::Ping);
    type.method("Ding", &Probe::Ding);
    type.method("Pong", &Probe::Pong);
}

// A registered class whose per-frame hooks all come from its base.
class InheritedProbe : public Probe {};
VORMEL_REGISTER(InheritedProbe) {}

std::vector<std::string> texts(const engine::Log& log) {
    std::vector<std::string> out;
    for (auto& l : log.lines()) out.push_back(l.text);
    return out;
}

std::vector<std::string> linesWith(const engine::Log& log, const std::string& fragment) {
    std::vector<std::string> out;
    for (auto& l : log.lines())
        if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
    return out;
}

// The strings go into the JSON unescaped, so a quote in a name would break it. probeFields is a
// list of members without a leading comma, such as "number":3, and is repeated for each probe.
std::string probeScene(const std::vector<std::string>& names, const std::string& probeFields) {
    std::string s = R"({"objects":[)";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) s += ",";
        s += R"({"name":")";
        s += names[i];
        s += R"(","components":[{"type":"Probe","label":")";
        s += names[i];
        s += '"';
        if (!probeFields.empty()) {
            s += ",";
            s += probeFields;
        }
        s += "}]}";
    }
    s += "]}";
    return s;
}
