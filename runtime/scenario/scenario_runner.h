// The scenario runner: plays scenario files (JSON scripts of a headless run) against a
// fresh game and checks their expectations. The format is described in docs/scenarios.md.
//
// Every step and every expectation is a JSON object that names exactly one kind by one of
// its keys ("frames", "tap", "active", ...); every other key must be one that kind takes.
// A file is checked whole before any of it runs, so a typo fails at once and by name.
// Depends on: the game host, nlohmann-json.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/host/game_host.h"

namespace runtime {

class SoundRecorder;

struct ScenarioResult {
    std::string file;
    std::string name;
    bool passed = false;
    std::string failure;      // "step 7 (expect): expected ..., saw ..."
    bool unreadable = false;  // the file itself could not be read (missing, a folder, ...)
};

// What a step or an expectation works on while a scenario runs. It owns the running game
// and can close it and start it again on the same data folder (a restart).
class ScenarioRun {
public:
    ScenarioRun(HostOptions options, float dt);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    GameHost& host() { return *host_; }
    WorldCore& world() { return host_->world(); }
    engine::Context& context() { return host_->context(); }
    float dt() const { return dt_; }
    void setDt(float dt) { dt_ = dt; }
    void frame() { host_->frame(dt_); }
    // Index into the log after the last line an expectation matched.
    size_t& logCursor() { return logCursor_; }
    // What the network looks like; kept across a restart (the machine's network stays).
    void setReachability(engine::Reachability r);
    // Every sound started on an audio source, in order.
    SoundRecorder& sounds() { return *sounds_; }

    // Closes the game as a normal quit does (the world goes, the store commits) or, with
    // `crash`, as a crash leaves it (what was not committed is lost), puts the game statics
    // back to their start values and starts the game again on the same data folder with the
    // first scene of the build list. "" when it started, else why not.
    std::string restart(bool crash = false);

    // "@A/B" -> the object, or nullptr with `error` set.
    engine::SceneObject* object(const nlohmann::json& ref, std::string& error);
    // "@A/B#Type" -> the component (the first registered one when no type is named).
    engine::Component* component(const nlohmann::json& ref, std::string& error);

private:
    void startHost();

    HostOptions options_;
    float dt_;
    engine::Reachability reachability_ = engine::Reachability::ViaLocalAreaNetwork;
    std::unique_ptr<GameHost> host_;
    std::unique_ptr<SoundRecorder> sounds_;
    size_t logCursor_ = 0;
};

// A step or expectation kind: returns "" when it worked (held), else what went wrong.
using ScenarioAction = std::function<std::string(ScenarioRun&, const nlohmann::json& step)>;

// A kind's keys besides its own: those it must have and those it may have.
struct ScenarioKind {
    std::vector<std::string> required;
    std::vector<std::string> optional;
    ScenarioAction action;
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(std::string contentDir);
    // Runs every scenario of a file; a file that cannot be read, or is not a valid scenario
    // file, gives one failed result.
    std::vector<ScenarioResult> runFile(const std::string& path);
    void setVerbose(bool verbose) { verbose_ = verbose; }

    // Subsystems add their own kinds; a key names one step kind and one expectation kind.
    static void addStep(const std::string& key, ScenarioKind kind);
    static void addExpectation(const std::string& key, ScenarioKind kind);
    // The names of every step and expectation kind, sorted (for --help).
    static std::vector<std::string> stepNames();
    static std::vector<std::string> expectationNames();

private:
    ScenarioResult runOne(const nlohmann::json& scenario, const std::string& file);
    ScenarioResult runSteps(const nlohmann::json& scenario, const std::string& file);
    std::string contentDir_;
    bool verbose_ = false;
};

// The format check of a whole file: every scenario, step and expectation names one known
// kind and only keys that kind takes. One problem per scenario that has any, by scenario
// name and step number ("step 3 (expect): unknown key 'iss'; an 'active' expectation
// takes 'is'"); none when the file is sound.
struct FormatProblem {
    std::string scenario;
    std::string what;
};
std::vector<FormatProblem> checkScenarioFile(const nlohmann::json& doc);
// The kind a step or expectation names (its key in `key`), or nullptr with `error` set.
const ScenarioKind* stepKindOf(const nlohmann::json& step, std::string& key, std::string& error);
const ScenarioKind* expectationKindOf(const nlohmann::json& e, std::string& key, std::string& error);
// Checks one expectation (an object or a list of them) against the live game.
std::string checkExpectation(ScenarioRun& run, const nlohmann::json& e);

// Registers every built-in kind, once; the runner and the format check call it. Each group
// below adds its kinds through ScenarioRunner::addStep / addExpectation.
void addScenarioKinds();
void addExpectScenarioSteps();           // expect, until
void addSceneScenarioSteps();            // scene loads, restart, reachability; the scene, quitting, opened and refused links
void addTimeScenarioSteps();             // frames, seconds, time scale, audio pause; the audio volume
void addFieldScenarioSteps();            // operations, fields and statics by name
void addStoreScenarioSteps();            // the persistent store: writes, commits, reopening; what it holds
void addUiScenarioSteps();               // taps, drags, the back key; labels and images
void addLogScenarioExpectations();       // the log's lines
void addControlScenarioSteps();          // the player's controls (touch zones, keys, sticks), positions
void addObjectScenarioSteps();           // destroy, enable, show, hide, delayed calls; activity, counts
void addPlacementScenarioSteps();        // place; rotations, velocities
void addPlaybackScenarioExpectations();  // animators, sounds
void addWebScenarioSteps();              // served download answers, finishing downloads
// Answers the deployment settings' promotion and rating list addresses with a failure
// (a scenario run's start: no list until the scenario serves one).
void withholdPromotionLists(GameHost& host);
void addAdScenarioSteps();  // ad networks' fills, the ad on screen, event texts
void addScenarioProbe();    // the ScenarioProbe component (scenario runs only)

}  // namespace runtime
