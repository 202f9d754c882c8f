// Runs scenario files: each scenario is a fresh start of the game (statics reset, an empty
// store in a new temporary folder) driven frame by frame by its steps.
#include "runtime/scenario/scenario_runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "runtime/core/json_value.h"
#include "runtime/host/temp_folder.h"
#include "runtime/store/sqlite_store.h"

namespace runtime {

using nlohmann::json;

namespace {

std::map<std::string, ScenarioAction>& steps() {
    static std::map<std::string, ScenarioAction> table;
    return table;
}
std::map<std::string, ScenarioAction>& expectations() {
    static std::map<std::string, ScenarioAction> table;
    return table;
}

std::string show(const json& j) { return j.dump(); }

std::string showValue(const engine::Value& v) { return valueToJson(v).dump(); }

std::string refText(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// The first key of a step that names a known kind.
const ScenarioAction* kindOf(const json& step, const std::map<std::string, ScenarioAction>& table, std::string& key) {
    for (auto& [k, v] : step.items()) {
        (void)v;
        auto it = table.find(k);
        if (it != table.end()) {
            key = k;
            return &it->second;
        }
    }
    return nullptr;
}

std::string checkExpectation(ScenarioRun& run, const json& e) {
    if (!e.is_object()) return "an expectation must be a JSON object";
    std::string key;
    const ScenarioAction* check = kindOf(e, expectations(), key);
    if (!check) return "unknown expectation " + show(e);
    return (*check)(run, e);
}

float readNumber(const json& j, const char* key, float fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

engine::Reachability reachabilityFrom(const std::string& s, bool& ok) {
    ok = true;
    if (s == "none") return engine::Reachability::NotReachable;
    if (s == "carrier") return engine::Reachability::ViaCarrierData;
    if (s == "local") return engine::Reachability::ViaLocalAreaNetwork;
    ok = false;
    return engine::Reachability::NotReachable;
}

std::string writeStore(engine::PersistentStore& store, const json& values) {
    if (!values.is_object()) return "expected an object of keys and values";
    for (auto& [k, v] : values.items()) {
        if (v.is_number_integer()) store.setInt(k, v.get<int>());
        else if (v.is_string()) store.setString(k, v.get<std::string>());
        else return "store key '" + k + "': only integers and texts are stored";
    }
    return "";
}

std::string setStatic(const std::string& name, const json& value) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
    if (!s) return "no static '" + name + "'";
    engine::Value v;
    std::string error;
    if (!jsonToValue(value, v, error)) return error;
    class NoRefs : public engine::Resolver {
    public:
        engine::SceneObject* resolve(const engine::ObjectRef& r, std::string& e) override {
            e = "no object '" + r.path + "'";
            return nullptr;
        }
    } none;
    std::string e = s->set(v, none);
    return e.empty() ? "" : name + ": " + e;
}

// The centre of a shown element, checked to take the pointer there as a finger would
// find it: the element itself, one inside it, or the element it lies in.
std::string pointAt(ScenarioRun& run, const json& ref, engine::Vec2& at) {
    if (!run.context().ui || !run.context().input) return "this game has no UI service";
    std::string error;
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return error;
    auto rect = run.context().ui->screenRect(*o);
    if (!rect) return refText(ref) + " is not shown on a canvas (hidden, or under no canvas)";
    at = rect->centre();
    engine::SceneObject* hit = run.context().ui->hitTest(at);
    if (!hit) return refText(ref) + ": nothing takes the pointer at its centre";
    if (hit != o && !hit->isDescendantOf(*o) && !o->isDescendantOf(*hit))
        return refText(ref) + " is covered by @" + hit->path() + " at its centre";
    return "";
}

void registerBuiltins() {
    auto& S = steps();
    S["load"] = [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["load"].is_string()) return "expected a scene name";
        if (!run.world().loadSceneNow(s["load"].get<std::string>())) return run.world().lastLoadError();
        return "";
    };
    S["loadInline"] = [](ScenarioRun& run, const json& s) -> std::string {
        std::string name = s.contains("name") && s["name"].is_string() ? s["name"].get<std::string>() : "Inline";
        int buildIndex = s.contains("buildIndex") && s["buildIndex"].is_number_integer() ? s["buildIndex"].get<int>() : -1;
        if (!run.world().loadSceneTextNow(name, s["loadInline"].dump(), buildIndex)) return run.world().lastLoadError();
        return "";
    };
    S["frames"] = [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["frames"].is_number_integer() || s["frames"].get<int>() < 0) return "expected a count";
        float saved = run.dt();
        if (s.contains("dt")) run.setDt(readNumber(s, "dt", saved));
        for (int i = 0, n = s["frames"].get<int>(); i < n; ++i) run.frame();
        run.setDt(saved);
        return "";
    };
    S["seconds"] = [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["seconds"].is_number()) return "expected a number";
        double target = s["seconds"].get<double>();
        int n = static_cast<int>(std::ceil(target / run.dt() - 1e-6));
        for (int i = 0; i < n; ++i) run.frame();
        return "";
    };
    S["until"] = [](ScenarioRun& run, const json& s) -> std::string {
        double limit = readNumber(s, "maxSeconds", 60);
        std::string last;
        for (double t = 0; t <= limit + 1e-9; t += run.dt()) {
            last = checkExpectation(run, s["until"]);
            if (last.empty()) return "";
            run.frame();
        }
        return "not within " + std::to_string(limit) + " s: " + last;
    };
    S["timeScale"] = [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["timeScale"].is_number()) return "expected a number";
        run.context().time.setTimeScale(s["timeScale"].get<float>());
        return "";
    };
    S["audioPause"] = [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["audioPause"].is_boolean()) return "expected true or false";
        run.context().audio->setPaused(s["audioPause"].get<bool>());
        return "";
    };
    S["call"] = [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::Component* c = run.component(s["call"], error);
        if (!c) return error;
        if (!s.contains("method") || !s["method"].is_string()) return "expected \"method\"";
        std::vector<engine::Value> args;
        if (s.contains("args")) {
            if (!s["args"].is_array()) return "\"args\" must be a list";
            for (auto& a : s["args"]) {
                engine::Value v;
                if (!jsonToValue(a, v, error)) return error;
                args.push_back(std::move(v));
            }
        }
        std::string e = engine::callMethod(*c, s["method"].get<std::string>(), args, run.world().liveResolver());
        return e;
    };
    auto showHide = [](bool active) {
        return [active](ScenarioRun& run, const json& s) -> std::string {
            std::string error;
            engine::SceneObject* o = run.object(s[active ? "show" : "hide"], error);
            if (!o) return error;
            o->setActive(active);
            return "";
        };
    };
    S["show"] = showHide(true);
    S["hide"] = showHide(false);
    S["set"] = [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::Component* c = run.component(s["set"], error);
        if (!c) return error;
        if (!s.contains("field") || !s["field"].is_string()) return "expected \"field\"";
        const engine::FieldInfo* f = c->typeInfo() ? c->typeInfo()->field(s["field"].get<std::string>()) : nullptr;
        if (!f) return c->typeName() + " has no field '" + s["field"].get<std::string>() + "'";
        engine::Value v;
        if (!jsonToValue(s.value("value", json()), v, error)) return error;
        std::string e = f->set(*c, v, run.world().liveResolver());
        return e;
    };
    S["setStatic"] = [](ScenarioRun&, const json& s) -> std::string {
        if (!s["setStatic"].is_string()) return "expected \"Type.field\"";
        return setStatic(s["setStatic"].get<std::string>(), s.value("value", json()));
    };
    S["storeSet"] = [](ScenarioRun& run, const json& s) -> std::string {
        return writeStore(*run.context().store, s["storeSet"]);
    };
    S["storeDelete"] = [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["storeDelete"].is_string()) return "expected a key";
        run.context().store->deleteKey(s["storeDelete"].get<std::string>());
        return "";
    };
    S["storeDeleteAll"] = [](ScenarioRun& run, const json&) -> std::string {
        run.context().store->deleteAll();
        return "";
    };
    S["storeSave"] = [](ScenarioRun& run, const json&) -> std::string {
        return run.context().store->save() ? "" : "the commit failed";
    };
    S["reopenStore"] = [](ScenarioRun& run, const json&) -> std::string {
        run.host().reopenStore();
        return "";
    };
    S["crashStore"] = [](ScenarioRun& run, const json&) -> std::string {
        run.host().reopenStoreAfterCrash();
        return "";
    };
    S["reachability"] = [](ScenarioRun& run, const json& s) -> std::string {
        bool ok;
        auto r = reachabilityFrom(s["reachability"].is_string() ? s["reachability"].get<std::string>() : "", ok);
        if (!ok) return "expected \"none\", \"carrier\" or \"local\"";
        run.context().app.setReachability(r);
        return "";
    };
    S["tap"] = [](ScenarioRun& run, const json& s) -> std::string {
        engine::Vec2 at;
        std::string e = pointAt(run, s["tap"], at);
        if (!e.empty()) return e;
        run.context().input->postPointer({0, engine::PointerPhase::Down, at});
        run.context().input->postPointer({0, engine::PointerPhase::Up, at});
        run.frame();
        return "";
    };
    S["drag"] = [](ScenarioRun& run, const json& s) -> std::string {
        engine::Vec2 from, to;
        std::string e = pointAt(run, s["drag"], from);
        if (!e.empty()) return e;
        if (s.contains("to")) {
            std::string error;
            engine::SceneObject* o = run.object(s["to"], error);
            if (!o) return error;
            auto r = run.context().ui->screenRect(*o);
            if (!r) return refText(s["to"]) + " is not shown on a canvas";
            to = r->centre();
        } else if (s.contains("by") && s["by"].is_array() && s["by"].size() == 2 && s["by"][0].is_number() &&
                   s["by"][1].is_number()) {
            to = from + engine::Vec2(s["by"][0].get<float>(), s["by"][1].get<float>());
        } else {
            return "expected \"to\": \"@Obj\" or \"by\": [dx, dy] (screen pixels)";
        }
        int frames = s.value("frames", 10);
        if (frames < 1) return "\"frames\" must be at least 1";
        engine::Input& input = *run.context().input;
        input.postPointer({0, engine::PointerPhase::Down, from});
        run.frame();
        for (int i = 1; i <= frames; ++i) {
            input.postPointer({0, engine::PointerPhase::Move, from + (to - from) * (float(i) / float(frames))});
            run.frame();
        }
        input.postPointer({0, engine::PointerPhase::Up, to});
        run.frame();
        return "";
    };
    S["back"] = [](ScenarioRun& run, const json&) -> std::string {
        if (!run.context().input) return "this game has no input service";
        run.context().input->postKey(engine::Key::Back, true);
        run.context().input->postKey(engine::Key::Back, false);
        run.frame();
        return "";
    };
    S["expect"] = [](ScenarioRun& run, const json& s) -> std::string {
        const json& e = s["expect"];
        if (e.is_array()) {
            for (auto& one : e) {
                std::string r = checkExpectation(run, one);
                if (!r.empty()) return r;
            }
            return "";
        }
        return checkExpectation(run, e);
    };

    auto& E = expectations();
    auto boolIs = [](const json& e) { return e.value("is", true); };
    E["active"] = [boolIs](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["active"], error);
        if (!o) return error;
        bool want = boolIs(e);
        if (o->activeInHierarchy() == want) return "";
        return refText(e["active"]) + ": expected " + (want ? "active" : "inactive") + ", saw " +
               (o->activeInHierarchy() ? "active" : "inactive");
    };
    E["activeSelf"] = [boolIs](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["activeSelf"], error);
        if (!o) return error;
        bool want = boolIs(e);
        if (o->activeSelf() == want) return "";
        return refText(e["activeSelf"]) + ": expected own flag " + (want ? "on" : "off") + ", saw " +
               (o->activeSelf() ? "on" : "off");
    };
    E["exists"] = [boolIs](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        bool there = run.object(e["exists"], error) != nullptr;
        bool want = boolIs(e);
        if (there == want) return "";
        return refText(e["exists"]) + ": expected " + (want ? "to exist" : "no such object") + ", saw " +
               (there ? "it exists" : "none");
    };
    E["field"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::Component* c = run.component(e["field"], error);
        if (!c) return error;
        std::string name = e.value("name", "");
        const engine::FieldInfo* f = c->typeInfo() ? c->typeInfo()->field(name) : nullptr;
        if (!f) return c->typeName() + " has no field '" + name + "'";
        engine::Value want;
        if (!jsonToValue(e.value("is", json()), want, error)) return error;
        engine::Value seen = f->get(*c);
        if (engine::sameValue(seen, want)) return "";
        return c->typeName() + "." + name + ": expected " + showValue(want) + ", saw " + showValue(seen);
    };
    E["static"] = [](ScenarioRun&, const json& e) -> std::string {
        std::string name = e["static"].is_string() ? e["static"].get<std::string>() : "";
        const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
        if (!s) return "no static '" + name + "'";
        engine::Value want;
        std::string error;
        if (!jsonToValue(e.value("is", json()), want, error)) return error;
        engine::Value seen = s->get();
        if (engine::sameValue(seen, want)) return "";
        return name + ": expected " + showValue(want) + ", saw " + showValue(seen);
    };
    E["label"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["label"], error);
        if (!o) return error;
        auto* label = o->getComponent<engine::Label>();
        if (!label) return refText(e["label"]) + " has no label";
        std::string want = e.value("text", "");
        if (label->text == want) return "";
        return refText(e["label"]) + ": expected text \"" + want + "\", saw \"" + label->text + "\"";
    };
    E["image"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["image"], error);
        if (!o) return error;
        auto* image = o->getComponent<engine::Image>();
        if (!image) return refText(e["image"]) + " has no image";
        if (e.contains("fill")) {
            float want = readNumber(e, "fill", 0);
            if (std::abs(image->fillAmount - want) > 1e-4f)
                return refText(e["image"]) + ": expected fill " + std::to_string(want) + ", saw " +
                       std::to_string(image->fillAmount);
        }
        if (e.contains("picture")) {
            std::string want = e.value("picture", "");
            if (image->shownPicture() != want)
                return refText(e["image"]) + ": expected picture \"" + want + "\", saw \"" + image->shownPicture() + "\"";
        }
        return "";
    };
    E["scene"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string want = e["scene"].is_string() ? e["scene"].get<std::string>() : "";
        const std::string& seen = run.world().activeSceneName();
        return seen == want ? "" : "expected scene \"" + want + "\", saw \"" + seen + "\"";
    };
    E["timeScale"] = [](ScenarioRun& run, const json& e) -> std::string {
        float want = readNumber(e, "timeScale", 1);
        float seen = run.context().time.timeScale();
        return std::abs(seen - want) < 1e-4f ? ""
                                              : "expected time scale " + std::to_string(want) + ", saw " + std::to_string(seen);
    };
    E["audioPaused"] = [](ScenarioRun& run, const json& e) -> std::string {
        bool want = e["audioPaused"].is_boolean() && e["audioPaused"].get<bool>();
        bool seen = run.context().audio->paused();
        return seen == want ? "" : std::string("expected audio ") + (want ? "paused" : "playing") + ", saw " +
                                       (seen ? "paused" : "playing");
    };
    E["quitRequested"] = [](ScenarioRun& run, const json& e) -> std::string {
        bool want = e["quitRequested"].is_boolean() && e["quitRequested"].get<bool>();
        bool seen = run.context().app.quitRequested();
        return seen == want ? "" : std::string("expected ") + (want ? "a" : "no") + " request to quit, saw " +
                                       (seen ? "one" : "none");
    };
    E["store"] = [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["store"].is_object()) return "store: expected an object of keys and values";
        engine::PersistentStore& store = *run.context().store;
        for (auto& [k, v] : e["store"].items()) {
            bool has = store.hasKey(k);
            std::string seen;
            if (has) {
                std::string text = store.getString(k, "\x01");
                seen = text != "\x01" ? json(text).dump() : std::to_string(store.getInt(k));
            }
            if (v.is_null()) {
                if (has) return "store \"" + k + "\": expected absent, saw " + seen;
                continue;
            }
            if (!has) return "store \"" + k + "\": expected " + v.dump() + ", saw absent";
            std::string want = v.is_string() ? v.dump() : v.is_number_integer() ? std::to_string(v.get<int>()) : v.dump();
            if (seen != want) return "store \"" + k + "\": expected " + want + ", saw " + seen;
        }
        return "";
    };
    E["log"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::vector<std::string> want;
        if (e["log"].is_string()) want.push_back(e["log"].get<std::string>());
        else if (e["log"].is_array())
            for (auto& l : e["log"]) want.push_back(l.is_string() ? l.get<std::string>() : l.dump());
        const auto& lines = run.context().log.lines();
        size_t at = run.logCursor();
        for (const std::string& w : want) {
            while (at < lines.size() && lines[at].text != w) ++at;
            if (at >= lines.size()) {
                std::string recent;
                for (size_t i = run.logCursor(); i < lines.size(); ++i) recent += "\n      | " + lines[i].text;
                return "log: expected the line \"" + w + "\" (in order), saw" + (recent.empty() ? " no new lines" : ":" + recent);
            }
            ++at;
        }
        run.logCursor() = at;
        return "";
    };
    E["noLog"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string unwanted = e["noLog"].is_string() ? e["noLog"].get<std::string>() : "";
        const auto& lines = run.context().log.lines();
        for (size_t i = run.logCursor(); i < lines.size(); ++i)
            if (lines[i].text == unwanted) return "log: expected no line \"" + unwanted + "\", saw it";
        return "";
    };
    E["logCount"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string line = e["logCount"].is_string() ? e["logCount"].get<std::string>() : "";
        int want = e.value("is", 1);
        int seen = 0;
        for (auto& l : run.context().log.lines()) seen += l.text == line ? 1 : 0;
        return seen == want ? "" : "log: expected \"" + line + "\" " + std::to_string(want) + " time(s), saw " + std::to_string(seen);
    };
    E["openedLink"] = [](ScenarioRun& run, const json& e) -> std::string {
        std::string want = e["openedLink"].is_string() ? e["openedLink"].get<std::string>() : "";
        for (auto& l : run.context().app.openedLinks())
            if (l == want) return "";
        std::string seen;
        for (auto& l : run.context().app.openedLinks()) seen += " \"" + l + "\"";
        return "expected the link \"" + want + "\" to be opened, saw" + (seen.empty() ? " none" : seen);
    };
    E["noOpenedLink"] = [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["noOpenedLink"].is_boolean() || !e["noOpenedLink"].get<bool>()) return "noOpenedLink: expected true";
        std::string seen;
        for (auto& l : run.context().app.openedLinks()) seen += " \"" + l + "\"";
        return seen.empty() ? "" : "expected no link to be opened, saw" + seen;
    };
}

struct Builtins {
    Builtins() { registerBuiltins(); }
};

void ensureBuiltins() { static Builtins once; }

}  // namespace

bool jsonToValue(const json& j, engine::Value& out, std::string& error) { return valueFromJson(j, out, error); }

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
        for (auto& c : o->components())
            if (c->typeInfo()) return c.get();
        error = "object '" + o->path() + "' has no registered component";
        return nullptr;
    }
    std::string type = text.substr(hash + 1);
    if (engine::Component* c = o->getComponent(type)) return c;
    error = "object '" + o->path() + "' has no component " + type;
    return nullptr;
}

ScenarioRunner::ScenarioRunner(std::string contentDir) : contentDir_(std::move(contentDir)) {
    ensureBuiltins();
    addControlScenarioSteps();
}

void ScenarioRunner::addStep(const std::string& key, ScenarioAction action) {
    ensureBuiltins();
    steps()[key] = std::move(action);
}

void ScenarioRunner::addExpectation(const std::string& key, ScenarioAction check) {
    ensureBuiltins();
    expectations()[key] = std::move(check);
}

std::vector<ScenarioResult> ScenarioRunner::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {ScenarioResult{path, path, false, "cannot read the file"}};
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return {ScenarioResult{path, path, false, "syntax error at " + positionInText(text, e.byte > 0 ? e.byte - 1 : 0)}};
    }
    std::vector<ScenarioResult> results;
    if (doc.is_object() && doc.contains("scenarios")) {
        if (!doc["scenarios"].is_array()) return {ScenarioResult{path, path, false, "\"scenarios\" must be a list"}};
        for (auto& sc : doc["scenarios"]) results.push_back(runOne(sc, path));
    } else {
        results.push_back(runOne(doc, path));
    }
    return results;
}

ScenarioResult ScenarioRunner::runOne(const json& sc, const std::string& file) {
    ScenarioResult result = runSteps(sc, file);
    // A scenario may show that a run fails, and how: it passes when it fails exactly so.
    if (sc.is_object() && sc.contains("expectFailure") && sc["expectFailure"].is_string()) {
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
    result.name = sc.is_object() && sc.contains("name") && sc["name"].is_string() ? sc["name"].get<std::string>() : file;
    if (!sc.is_object() || !sc.contains("steps") || !sc["steps"].is_array()) {
        result.failure = "a scenario is an object with a list \"steps\"";
        return result;
    }
    TempFolder data("vormel-scenario");
    if (!data.ok()) {
        result.failure = "cannot make a temporary data folder";
        return result;
    }
    resetGameStatics();
    HostOptions options;
    options.contentDir = contentDir_;
    options.dataDir = data.path();
    options.seed = sc.contains("seed") && sc["seed"].is_number_unsigned() ? sc["seed"].get<uint32_t>() : 1;
    options.echoLog = verbose_;
    float dt = readNumber(sc, "dt", 1.0f / 60.0f);
    if (!(dt > 0)) {
        result.failure = "\"dt\" must be a positive number of seconds";
        return result;
    }
    GameHost host(options);
    if (!host.setupError().empty()) {
        result.failure = host.setupError();
        return result;
    }
    host.context().app.setReachability(engine::Reachability::ViaLocalAreaNetwork);
    ScenarioRun run(host, dt);
    auto fail = [&](size_t step, const std::string& kind, const std::string& what) {
        result.failure = "step " + std::to_string(step) + " (" + kind + "): " + what;
        return result;
    };
    if (sc.contains("store")) {
        std::string e = writeStore(*host.context().store, sc["store"]);
        if (!e.empty()) return fail(0, "store", e);
        host.context().store->save();
    }
    if (sc.contains("statics")) {
        if (!sc["statics"].is_object()) return fail(0, "statics", "expected an object of statics and values");
        for (auto& [k, v] : sc["statics"].items()) {
            std::string e = setStatic(k, v);
            if (!e.empty()) return fail(0, "statics", e);
        }
    }
    if (sc.contains("reachability")) {
        bool ok;
        auto r = reachabilityFrom(sc["reachability"].is_string() ? sc["reachability"].get<std::string>() : "", ok);
        if (!ok) return fail(0, "reachability", "expected \"none\", \"carrier\" or \"local\"");
        host.context().app.setReachability(r);
    }
    const json& list = sc["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& step = list[i];
        if (!step.is_object()) return fail(i + 1, "?", "a step must be a JSON object");
        std::string key;
        const ScenarioAction* action = kindOf(step, steps(), key);
        if (!action) return fail(i + 1, "?", "unknown step " + show(step));
        std::string e = (*action)(run, step);
        if (!e.empty()) return fail(i + 1, key, e);
    }
    result.passed = true;
    return result;
}

}  // namespace runtime
