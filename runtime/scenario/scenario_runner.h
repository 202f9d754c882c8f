// The scenario runner: plays scenario files (JSON scripts of a headless run) against a
// fresh game and checks their expectations. The format is described in docs/scenarios.md.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/host/game_host.h"

namespace runtime {

struct ScenarioResult {
    std::string file;
    std::string name;
    bool passed = false;
    std::string failure;  // "step 7 (expect): expected ..., saw ..."
};

// What a step or an expectation works on while a scenario runs.
class ScenarioRun {
public:
    ScenarioRun(GameHost& host, float dt) : host_(host), dt_(dt) {}
    GameHost& host() { return host_; }
    engine::World& world() { return host_.world(); }
    engine::Context& context() { return host_.context(); }
    float dt() const { return dt_; }
    void setDt(float dt) { dt_ = dt; }
    void frame() { host_.frame(dt_); }
    // Index into the log after the last line an expectation matched.
    size_t& logCursor() { return logCursor_; }

    // "@A/B" -> the object, or nullptr with `error` set.
    engine::SceneObject* object(const nlohmann::json& ref, std::string& error);
    // "@A/B#Type" -> the component (the first registered one when no type is named).
    engine::Component* component(const nlohmann::json& ref, std::string& error);

private:
    GameHost& host_;
    float dt_;
    size_t logCursor_ = 0;
};

// A step or expectation kind: returns "" when it worked (held), else what went wrong.
using ScenarioAction = std::function<std::string(ScenarioRun&, const nlohmann::json& step)>;

class ScenarioRunner {
public:
    explicit ScenarioRunner(std::string contentDir);
    // Runs every scenario of a file; a file that cannot be read gives one failed result.
    std::vector<ScenarioResult> runFile(const std::string& path);
    void setVerbose(bool verbose) { verbose_ = verbose; }

    // Step kinds are recognised by their first key ("frames", "tap", ...); expectation
    // kinds the same way inside "expect". Subsystems add their own.
    static void addStep(const std::string& key, ScenarioAction action);
    static void addExpectation(const std::string& key, ScenarioAction check);

private:
    ScenarioResult runOne(const nlohmann::json& scenario, const std::string& file);
    ScenarioResult runSteps(const nlohmann::json& scenario, const std::string& file);
    std::string contentDir_;
    bool verbose_ = false;
};

// The steps of the player's controls (touch zones, keys, sticks) and the position check.
void addControlScenarioSteps();

// Value helpers shared by steps: JSON to engine value (references resolved in the live world).
bool jsonToValue(const nlohmann::json& j, engine::Value& out, std::string& error);

}  // namespace runtime
