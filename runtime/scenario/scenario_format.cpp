// The scenario format: the tables of step and expectation kinds with the keys each takes,
// and the check of a whole file against them before anything runs.
#include <algorithm>
#include <map>

#include "runtime/scenario/scenario_runner.h"

namespace runtime {

using nlohmann::json;

namespace {

using Table = std::map<std::string, ScenarioKind>;

// Each table is made at the first call of its function, so a registration does not depend on the
// order in which source files have their globals initialised.
Table& stepTable() {
    static Table table;
    return table;
}
Table& expectationTable() {
    static Table table;
    return table;
}

// The keys of a scenario object and of a file of several.
const std::vector<std::string> kScenarioKeys = {"name",    "seed",         "dt",    "store",
                                                "statics", "reachability", "steps", "expectFailure"};
// Steps whose value is an expectation (or a list of them).
const std::vector<std::string> kStepsWithExpectations = {"expect", "until"};

bool listed(const std::vector<std::string>& keys, const std::string& k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

std::string quotedList(const std::vector<std::string>& keys) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) out += (i ? ", '" : "'") + keys[i] + "'";
    return out;
}

// Goes by the first letter: "an 'enable'" but "a 'place'". An empty word gets "a".
std::string article(const std::string& word) {
    return std::string(word.empty() || std::string("aeiouAEIOU").find(word[0]) == std::string::npos ? "a" : "an");
}

// Which kind an object names: the one kind key it holds; when it holds several (a "drag"
// step has a "frames" key), the one whose own keys take all the others.
const ScenarioKind* kindOf(const json& obj, const Table& table, const char* what, std::string& key, std::string& error) {
    if (!obj.is_object()) {
        error = std::string("a ") + what + " must be a JSON object, got " + obj.dump();
        return nullptr;
    }
    std::vector<std::string> kinds;
    for (auto& [k, v] : obj.items()) {
        (void)v;
        if (table.count(k)) kinds.push_back(k);
    }
    if (kinds.empty()) {
        std::vector<std::string> keys;
        for (auto& [k, v] : obj.items()) {
            (void)v;
            keys.push_back(k);
        }
        error = keys.empty() ? std::string("an empty ") + what
                             : std::string("unknown ") + what + " kind (its keys: " + quotedList(keys) + ")";
        return nullptr;
    }
    // In {"count": "Coin", "is": 3, "active": true} both "count" and "active" name expectations.
    // "count" takes "is" and "active", so it fits; "active" takes "is" but not "count", so it does
    // not. One fit is left, and the object is a "count". With several kinds, none or more than one
    // fitting is an error.
    std::vector<std::string> fitting;
    for (const std::string& k : kinds) {
        const ScenarioKind& kind = table.at(k);
        bool takesAll = true;
        for (auto& [other, v] : obj.items()) {
            (void)v;
            if (other != k && !listed(kind.required, other) && !listed(kind.optional, other)) takesAll = false;
        }
        if (takesAll) fitting.push_back(k);
    }
    if (kinds.size() > 1 && fitting.size() != 1) {
        error = "two kinds in one " + std::string(what) + ": " + quotedList(kinds) + " (one kind per object)";
        return nullptr;
    }
    // A single kind key is kept even when it does not fit, so that the loop below can name the key
    // that is too much: {"destroy": "@Door", "fast": true} gives "unknown key 'fast'; a 'destroy'
    // step takes no other key".
    key = kinds.size() == 1 ? kinds[0] : fitting[0];
    const ScenarioKind& kind = table.at(key);
    for (auto& [other, v] : obj.items()) {
        (void)v;
        if (other == key || listed(kind.required, other) || listed(kind.optional, other)) continue;
        std::vector<std::string> takes = kind.required;
        takes.insert(takes.end(), kind.optional.begin(), kind.optional.end());
        error = "unknown key '" + other + "'; " + article(key) + " '" + key + "' " + what +
                (takes.empty() ? " takes no other key" : " takes " + quotedList(takes));
        return nullptr;
    }
    // Actions index their required keys without asking whether they are there. On a const json,
    // operator[] must not be given a missing key, so this test has to come before any action runs.
    for (const std::string& r : kind.required)
        if (!obj.contains(r)) {
            error = "missing key '" + r + "' of " + article(key) + " '" + key + "' " + what;
            return nullptr;
        }
    // The pointer leads into the table. A std::map keeps its entries in place when others are
    // added, so it stays valid, but registering the same key again changes what it points to.
    return &kind;
}

// The expectations a step holds: one object or a list of them.
std::string checkExpectations(const json& value) {
    if (value.is_array()) {
        // An empty list would check nothing and still pass, so it is refused.
        if (value.empty()) return "an empty list of expectations";
        for (size_t i = 0; i < value.size(); ++i) {
            std::string key, error;
            if (!expectationKindOf(value[i], key, error)) return "expectation " + std::to_string(i + 1) + ": " + error;
        }
        return "";
    }
    std::string key, error;
    return expectationKindOf(value, key, error) ? "" : error;
}

std::string checkScenario(const json& sc) {
    if (!sc.is_object()) return "a scenario must be a JSON object";
    for (auto& [k, v] : sc.items()) {
        (void)v;
        if (!listed(kScenarioKeys, k)) return "unknown key '" + k + "'; a scenario takes " + quotedList(kScenarioKeys);
    }
    if (!sc.contains("steps") || !sc["steps"].is_array()) return "a scenario needs a list \"steps\"";
    // Only these two values and "steps" have their types checked here. "seed", "dt", "statics" and
    // "reachability" are checked in runSteps, which reports them as step 0.
    if (sc.contains("name") && !sc["name"].is_string()) return "\"name\" must be a text";
    if (sc.contains("expectFailure") && !sc["expectFailure"].is_string()) return "\"expectFailure\" must be a text";
    const json& list = sc["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::string key, error;
        std::string at = "step " + std::to_string(i + 1);
        if (!stepKindOf(list[i], key, error)) return at + ": " + error;
        at += " (" + key + ")";
        // The expectations inside a step are checked now as well, so a misspelt key in the last
        // step is found before the first one runs.
        if (listed(kStepsWithExpectations, key)) {
            std::string e = checkExpectations(list[i][key]);
            // An error in the second entry of a list in step 3 reads "step 3 (expect), expectation
            // 2: ...", one in a single expectation "step 3 (expect): ...".
            if (!e.empty()) return at + (list[i][key].is_array() ? ", " : ": ") + e;
        }
    }
    return "";
}

std::string scenarioName(const json& sc, size_t index) {
    if (sc.is_object() && sc.contains("name") && sc["name"].is_string()) return sc["name"].get<std::string>();
    return "scenario " + std::to_string(index + 1);
}

}  // namespace

// Fills both tables once. The lookups, the registrations and the name lists all call this first,
// so none of them depends on a ScenarioRunner having been made.
void addScenarioKinds() {
    static bool done = false;  // set first: the groups register through addStep, which comes here
    if (done) return;
    done = true;
    addExpectScenarioSteps();
    addSceneScenarioSteps();
    addTimeScenarioSteps();
    addFieldScenarioSteps();
    addStoreScenarioSteps();
    addUiScenarioSteps();
    addLogScenarioExpectations();
    addControlScenarioSteps();
    addObjectScenarioSteps();
    addPlacementScenarioSteps();
    addPlaybackScenarioExpectations();
    addWebScenarioSteps();
    addAdScenarioSteps();
    addScenarioProbe();
}

const ScenarioKind* stepKindOf(const json& step, std::string& key, std::string& error) {
    addScenarioKinds();
    return kindOf(step, stepTable(), "step", key, error);
}

const ScenarioKind* expectationKindOf(const json& e, std::string& key, std::string& error) {
    addScenarioKinds();
    return kindOf(e, expectationTable(), "expectation", key, error);
}

std::vector<FormatProblem> checkScenarioFile(const json& doc) {
    std::vector<FormatProblem> problems;
    if (doc.is_object() && doc.contains("scenarios")) {
        // The stray keys are reported and the scenarios themselves are not looked at. The empty
        // scenario name marks a problem of the whole file, for which runFile puts the path.
        if (doc.size() != 1) {
            for (auto& [k, v] : doc.items()) {
                (void)v;
                if (k != "scenarios")
                    problems.push_back(
                        {"", "unknown key '" + k + "' beside \"scenarios\"; a file of several scenarios holds only that list"});
            }
            return problems;
        }
        if (!doc["scenarios"].is_array() || doc["scenarios"].empty()) return {{"", "\"scenarios\" must be a list of scenarios"}};
        for (size_t i = 0; i < doc["scenarios"].size(); ++i) {
            std::string e = checkScenario(doc["scenarios"][i]);
            if (!e.empty()) problems.push_back({scenarioName(doc["scenarios"][i], i), e});
        }
        return problems;
    }
    // Whatever has no "scenarios" key counts as one scenario, even a document that is not an
    // object; checkScenario then refuses that.
    std::string e = checkScenario(doc);
    if (!e.empty()) problems.push_back({scenarioName(doc, 0), e});
    return problems;
}

void ScenarioRunner::addStep(const std::string& key, ScenarioKind kind) {
    // The built-in kinds go in first, so one added later under the same key replaces the built-in.
    // While those are being registered themselves, this call returns at once.
    addScenarioKinds();
    stepTable()[key] = std::move(kind);
}

void ScenarioRunner::addExpectation(const std::string& key, ScenarioKind kind) {
    addScenarioKinds();
    expectationTable()[key] = std::move(kind);
}

std::vector<std::string> ScenarioRunner::stepNames() {
    addScenarioKinds();
    std::vector<std::string> names;
    // The map is ordered by key, so the names come out sorted whatever the order of registration.
    for (auto& [k, v] : stepTable()) names.push_back(k);
    return names;
}

std::vector<std::string> ScenarioRunner::expectationNames() {
    addScenarioKinds();
    std::vector<std::string> names;
    for (auto& [k, v] : expectationTable()) names.push_back(k);
    return names;
}

}  // namespace runtime
