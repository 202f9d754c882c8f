// Runs scenario files: each file is checked whole, then each scenario is a fresh start of
// the game (statics reset, an empty store in a new temporary folder) driven frame by frame
// by its steps.
#include "runtime/scenario/scenario_runner.h"

#include <set>

#include "runtime/ads/simulated_ads.h"
#include "runtime/core/json_read.h"
#include "runtime/core/json_value.h"
#include "runtime/core/read_file.h"
#include "runtime/host/temp_folder.h"
#include "runtime/host/web_service_impl.h"
#include "runtime/scenario/scenario_support.h"
#include "runtime/scenario/sound_recorder.h"
#include "runtime/store/sqlite_store.h"

namespace runtime {

using nlohmann::json;

// ---------------------------------------------------------------- the run

ScenarioRun::ScenarioRun(HostOptions options, float dt) : options_(std::move(options)), dt_(dt) {
    resetGameStatics();
    startHost();
}

ScenarioRun::~ScenarioRun() {
    sounds_.reset();  // it stands in front of the host's audio output
    host_.reset();
}

void ScenarioRun::startHost() {
    host_ = std::make_unique<GameHost>(options_);
    host_->context().app.setReachability(reachability_);
    // No ad network has anything to show until a scenario gives it a fill ("adFill").
    host_->ads().serveNothing();
    // Nor does the deployment's frequency cap hold interstitials back unless a scenario sets one ("adCap").
    host_->ads().setFrequencyCap({});
    // Nor are the promotion and rating lists there, so that no promotion panel covers the
    // menus unless a scenario serves them ("serve"); an address it does not serve fails at
    // once (never the real network), the game's own content is read as in the game.
    WebOptions web = host_->web().options();
    web.servedOnly = true;
    host_->web().setOptions(web);
    withholdPromotionLists(*host_);
    sounds_ = std::make_unique<SoundRecorder>(host_->context());
    logCursor_ = 0;
}

void ScenarioRun::setReachability(engine::Reachability r) {
    reachability_ = r;
    host_->context().app.setReachability(r);
}

std::string ScenarioRun::restart(bool crash) {
    sounds_.reset();
    // A crash loses what was not committed; a normal quit lets the world go, then the store
    // commits and closes.
    if (crash) host_->reopenStoreAfterCrash();
    host_.reset();
    resetGameStatics();
    startHost();
    if (!host_->setupError().empty()) return host_->setupError();
    const auto& scenes = world().buildScenes();
    if (scenes.empty()) return "the build's scene list is empty";
    if (!host_->start(scenes.front().name)) return world().lastLoadError();
    return "";
}

engine::SceneObject* ScenarioRun::object(const json& ref, std::string& error) {
    if (!ref.is_string() || ref.get<std::string>().size() < 2 || ref.get<std::string>()[0] != '@') {
        error = "expected an object reference \"@Path\", got " + ref.dump();
        return nullptr;
    }
    std::string path = ref.get<std::string>().substr(1);
    path = path.substr(0, path.find('#'));
    engine::SceneObject* o = world().find(path);
    if (!o) error = "no object '" + path + "'";
    return o;
}

engine::Component* ScenarioRun::component(const json& ref, std::string& error) {
    engine::SceneObject* o = object(ref, error);
    if (!o) return nullptr;
    std::string text = ref.get<std::string>();
    size_t hash = text.find('#');
    if (hash == std::string::npos) {
        for (engine::Component* c : o->getComponents<engine::Component>())  // those not destroyed
            if (c->typeInfo()) return c;
        error = "object '" + o->path() + "' has no registered component";
        return nullptr;
    }
    std::string type = text.substr(hash + 1);
    if (engine::Component* c = o->getComponent(type)) return c;
    error = "object '" + o->path() + "' has no component " + type;
    return nullptr;
}

// ---------------------------------------------------------------- the runner

ScenarioRunner::ScenarioRunner(std::string contentDir) : contentDir_(std::move(contentDir)) { addScenarioKinds(); }

std::vector<ScenarioResult> ScenarioRunner::runFile(const std::string& path) {
    auto unreadable = [&](const std::string& why) {
        ScenarioResult r{path, path, false, why};
        r.unreadable = true;
        return std::vector<ScenarioResult>{r};
    };
    std::string text;
    if (runtime::FileError error; !runtime::readFile(path, text, runtime::fileKinds::kScenario, &error)) {
        switch (error.kind) {
            case runtime::FileError::Kind::Missing: return unreadable("no such file");
            case runtime::FileError::Kind::Folder: return unreadable("not a file (a folder?)");
            case runtime::FileError::Kind::Unreadable: return unreadable("cannot read the file");
            case runtime::FileError::Kind::NotRegular:
            case runtime::FileError::Kind::TooLarge: return unreadable(error.why);
        }
    }
    json doc;
    // A key given twice in one object would silently keep its last value: an error too.
    std::vector<std::set<std::string>> keysOfOpenObjects;
    std::string duplicate;
    auto noDuplicates = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start)
            keysOfOpenObjects.emplace_back();
        else if (event == json::parse_event_t::object_end && !keysOfOpenObjects.empty())
            keysOfOpenObjects.pop_back();
        else if (event == json::parse_event_t::key && !keysOfOpenObjects.empty() &&
                 !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && duplicate.empty())
            duplicate = parsed.get<std::string>();
        return true;
    };
    if (std::string why; !parseJson(text, doc, why, noDuplicates)) return {ScenarioResult{path, path, false, why}};
    if (!duplicate.empty())
        return {ScenarioResult{path, path, false, "the key '" + duplicate + "' is given twice in one object"}};
    std::vector<FormatProblem> problems = checkScenarioFile(doc);
    if (!problems.empty()) {
        // A file with a format error runs none of its scenarios.
        std::vector<ScenarioResult> results;
        results.reserve(problems.size());
        for (const FormatProblem& p : problems)
            results.push_back(ScenarioResult{path, p.scenario.empty() ? path : p.scenario, false, p.what});
        return results;
    }
    std::vector<ScenarioResult> results;
    if (doc.contains("scenarios")) {
        for (auto& sc : doc["scenarios"]) results.push_back(runOne(sc, path));
    } else {
        results.push_back(runOne(doc, path));
    }
    return results;
}

ScenarioResult ScenarioRunner::runOne(const json& sc, const std::string& file) {
    ScenarioResult result;
    try {
        result = runSteps(sc, file);
    } catch (const std::exception& e) {
        result.file = file;
        result.name = sc.value("name", file);
        result.passed = false;
        result.failure = std::string("the runner stopped: ") + e.what();
        return result;
    }
    // A scenario may show that a run fails, and how: it passes when it fails exactly so.
    if (sc.contains("expectFailure")) {
        std::string want = sc["expectFailure"].get<std::string>();
        if (result.passed) {
            result.passed = false;
            result.failure = "expected the failure \"" + want + "\", but every step passed";
        } else if (result.failure == want) {
            result.passed = true;
            result.failure.clear();
        } else {
            result.failure = "expected the failure \"" + want + "\", saw \"" + result.failure + "\"";
        }
    }
    return result;
}

ScenarioResult ScenarioRunner::runSteps(const json& sc, const std::string& file) {
    ScenarioResult result;
    result.file = file;
    result.name = sc.value("name", file);
    auto fail = [&](size_t step, const std::string& kind, const std::string& what) {
        result.failure = "step " + std::to_string(step) + " (" + kind + "): " + what;
        return result;
    };
    if (sc.contains("seed") && !sc["seed"].is_number_unsigned()) return fail(0, "seed", "expected a whole number from 0");
    float dt = 1.0f / 60.0f;
    if (sc.contains("dt")) {
        if (!sc["dt"].is_number() || !(sc["dt"].get<float>() > 0)) return fail(0, "dt", "expected a positive number of seconds");
        dt = sc["dt"].get<float>();
    }
    TempFolder data("vormel-scenario");
    if (!data.ok()) {
        result.failure = "cannot make a temporary data folder";
        return result;
    }
    if (sc.contains("store")) {
        // What an earlier run of the game left in the store: written and committed before
        // this one starts, so that everything reads it as at a start.
        engine::Log quiet;
        SqliteStore earlier(data.path() + "/" + SqliteStore::kFileName, quiet);
        std::string e = writeStore(earlier, sc["store"]);
        if (!e.empty()) return fail(0, "store", e);
        if (!earlier.save()) return fail(0, "store", "the commit failed");
    }
    HostOptions options;
    options.contentDir = contentDir_;
    options.dataDir = data.path();
    options.seed = sc.value("seed", 1u);
    options.echoLog = verbose_;
    ScenarioRun run(options, dt);
    if (!run.host().setupError().empty()) {
        result.failure = run.host().setupError();
        return result;
    }
    if (sc.contains("statics")) {
        if (!sc["statics"].is_object()) return fail(0, "statics", "expected an object of statics and values");
        for (auto& [k, v] : sc["statics"].items()) {
            std::string e = setStatic(k, v);
            if (!e.empty()) return fail(0, "statics", e);
        }
    }
    if (sc.contains("reachability")) {
        engine::Reachability r;
        if (!reachabilityFrom(sc["reachability"], r))
            return fail(0, "reachability", "expected \"none\", \"carrier\" or \"local\"");
        run.setReachability(r);
    }
    const json& list = sc["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::string key, error;
        const ScenarioKind* kind = stepKindOf(list[i], key, error);
        if (!kind) return fail(i + 1, "?", error);  // the format check lets none through
        std::string e = kind->action(run, list[i]);
        if (!e.empty()) return fail(i + 1, key, e);
    }
    result.passed = true;
    return result;
}

}  // namespace runtime
