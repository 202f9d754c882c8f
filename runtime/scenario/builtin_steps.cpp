// The scenario steps of the runner itself: scenes, frames and time, calls and fields by name,
// the store and a restart, the network, taps, drags and the back key, and "expect".
#include <cmath>

#include "engine/input.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// The centre of a shown element, checked to take the pointer there as a finger would
// find it: the element itself, one inside it, or the element it lies in.
std::string pointAt(ScenarioRun& run, const json& ref, engine::Vec2& at) {
    // Both services are tested here on behalf of the callers: "tap" and "drag" use the input
    // without a test of their own once this has succeeded.
    if (!run.context().ui || !run.context().input) return "this game has no UI service";
    std::string error;
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return error;
    // There is no rectangle for an element that isn't shown, so this must be settled before a
    // centre can be taken.
    auto rect = run.context().ui->screenRect(*o);
    if (!rect) return refText(ref) + " is not shown on a canvas (hidden, or under no canvas)";
    at = rect->centre();
    engine::SceneObject* hit = run.context().ui->hitTest(at);
    if (!hit) return refText(ref) + ": nothing takes the pointer at its centre";
    // Naming the text inside a button passes when the button takes the pointer, and so does naming
    // a panel when its child takes it. A popup elsewhere in the tree that lies on top is reported
    // as covering the element.
    if (hit != o && !hit->isDescendantOf(*o) && !o->isDescendantOf(*hit))
        return refText(ref) + " is covered by @" + hit->path() + " at its centre";
    return "";
}

// Steps such as {"storeSave": true} that only say "do it".
std::string mustBeTrue(const json& s, const char* key) {
    return s[key].is_boolean() && s[key].get<bool>() ? "" : std::string("\"") + key + "\" takes only true";
}

// Puts a finger down on an element, moves it in equal parts and lifts it. Everything is checked
// before the first event is posted, so a malformed step can't leave a finger down.
std::string drag(ScenarioRun& run, const json& s) {
    engine::Vec2 from, to;
    std::string e = pointAt(run, s["drag"], from);
    if (!e.empty()) return e;
    // The two tests are equal when both keys are given or neither is, so one comparison refuses
    // both cases.
    if (s.contains("to") == s.contains("by")) return "expected either \"to\": \"@Obj\" or \"by\": [dx, dy] (screen pixels)";
    if (s.contains("to")) {
        std::string error;
        engine::SceneObject* o = run.object(s["to"], error);
        if (!o) return error;
        // The end of the drag only needs a rectangle. It is not hit-tested as the start is, so a
        // target may be covered by something else, such as the dragged element.
        auto r = run.context().ui->screenRect(*o);
        if (!r) return refText(s["to"]) + " is not shown on a canvas";
        to = r->centre();
    } else {
        engine::Vec2 by;
        if (!vec2Of(s["by"], by)) return "expected \"by\": [dx, dy] (screen pixels)";
        to = from + by;
    }
    int frames = 10;
    if (s.contains("frames")) {
        if (!s["frames"].is_number_integer() || s["frames"].get<int>() < 1) return "\"frames\" must be a count from 1";
        frames = s["frames"].get<int>();
    }
    engine::Input& input = *run.context().input;
    // One event is posted per frame, so the game sees the press, the moves and the release apart,
    // and the step takes two frames more than "frames". The finger id 0 must stay the same
    // throughout for the events to belong to one drag.
    input.postPointer({0, engine::PointerPhase::Down, from});
    run.frame();
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 to the full number puts the last move on the target: from x 0 to 100 in
        // 4 frames the moves are at 25, 50, 75 and 100, and the release is at 100 too.
        input.postPointer({0, engine::PointerPhase::Move, from + (to - from) * (float(i) / float(frames))});
        run.frame();
    }
    input.postPointer({0, engine::PointerPhase::Up, to});
    run.frame();
    return "";
}

// Converts the arguments, calls the method by name and, if asked, compares what it returned.
std::string call(ScenarioRun& run, const json& s) {
    std::string error;
    engine::Component* c = run.component(s["call"], error);
    if (!c) return error;
    if (!s["method"].is_string()) return "\"method\" must be an operation's name";
    std::vector<engine::Value> args;
    if (s.contains("args")) {
        if (!s["args"].is_array()) return "\"args\" must be a list";
        for (auto& a : s["args"]) {
            engine::Value v;
            if (!jsonToValue(a, v, error)) return error;
            args.push_back(std::move(v));
        }
    }
    const std::string method = s["method"].get<std::string>();
    engine::Value returned;
    // The call is made before "returns" is read, so its effects remain even if the returned value
    // differs or the expected one is malformed.
    std::string e = engine::callMethod(*c, method, args, run.world().liveResolver(), &returned);
    // Without "returns" the result is dropped, and the call's own error, or its empty text, is the
    // step's outcome.
    if (!e.empty() || !s.contains("returns")) return e;
    engine::Value want;
    if (!jsonToValue(s["returns"], want, error)) return error;
    std::string differs = matchValue(want, returned);
    return differs.empty() ? "" : c->typeName() + "." + method + " returned: " + differs;
}

}  // namespace

void addBuiltinSteps() {
    auto add = [](const char* key, ScenarioKind kind) { ScenarioRunner::addStep(key, std::move(kind)); };
    add("load", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["load"].is_string()) return "expected a scene name";
        if (!run.world().loadSceneNow(s["load"].get<std::string>())) return run.world().lastLoadError();
        return "";
    }});
    add("loadInline", {{}, {"name", "buildIndex"}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["loadInline"].is_object()) return "expected a scene object";
        // The types are checked first because value() falls back to its default only for a missing
        // key; on one of the wrong type it throws.
        if (s.contains("name") && !s["name"].is_string()) return "\"name\" must be a text";
        if (s.contains("buildIndex") && !s["buildIndex"].is_number_integer()) return "\"buildIndex\" must be an integer";
        std::string name = s.value("name", std::string("Inline"));
        int buildIndex = s.value("buildIndex", -1);
        // The object is written back to text because the world loads inline scenes from text.
        if (!run.world().loadSceneTextNow(name, s["loadInline"].dump(), buildIndex)) return run.world().lastLoadError();
        return "";
    }});
    add("frames", {{}, {"dt"}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["frames"].is_number_integer() || s["frames"].get<int>() < 0) return "expected a count";
        // "dt" holds for this step alone: the old frame time is kept here and put back after the
        // last frame. The error return below happens before it is changed.
        float saved = run.dt();
        if (s.contains("dt")) {
            if (!s["dt"].is_number() || !(s["dt"].get<float>() > 0)) return "\"dt\" must be a positive number of seconds";
            run.setDt(s["dt"].get<float>());
        }
        for (int i = 0, n = s["frames"].get<int>(); i < n; ++i) run.frame();
        run.setDt(saved);
        return "";
    }});
    add("seconds", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["seconds"].is_number() || s["seconds"].get<double>() < 0) return "expected a number of seconds";
        // Rounds up, so at least the asked time passes: 0.05 s at a frame time of 0.02 s is 2.5
        // and runs 3 frames. The small subtraction keeps a rounding error from adding a frame, so
        // 60.0000002 gives 60 and not 61.
        int n = static_cast<int>(std::ceil(s["seconds"].get<double>() / run.dt() - 1e-6));
        for (int i = 0; i < n; ++i) run.frame();
        return "";
    }});
    add("until", {{}, {"maxSeconds"}, [](ScenarioRun& run, const json& s) -> std::string {
        if (s.contains("maxSeconds") && !s["maxSeconds"].is_number()) return "\"maxSeconds\" must be a number";
        double limit = s.value("maxSeconds", 60.0);
        std::string last;
        // The check comes before the frame, so something already true costs no frame. With a limit
        // of 1 s and a frame time of 0.25 s it is checked at 0, 0.25, 0.5, 0.75 and 1. The 1e-9
        // makes up for the error that builds up in the sum, which could otherwise drop the last
        // check.
        for (double t = 0; t <= limit + 1e-9; t += run.dt()) {
            last = checkExpectation(run, s["until"]);
            if (last.empty()) return "";
            run.frame();
        }
        // The reason shown is that of the last check, which tells how things stood when the time
        // ran out.
        return "not within " + formatNumber(limit) + " s: " + last;
    }});
    add("timeScale", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["timeScale"].is_number() || s["timeScale"].get<float>() < 0) return "expected a number from 0";
        run.context().time.setTimeScale(s["timeScale"].get<float>());
        return "";
    }});
    add("audioPause", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["audioPause"].is_boolean()) return "expected true or false";
        run.context().audio->setPaused(s["audioPause"].get<bool>());
        return "";
    }});
    add("call", {{"method"}, {"args", "returns"}, call});
    // One loop registers both steps. The flag is captured by value because the action runs after
    // the loop has ended, and it also picks the key to read, which must be the one registered.
    for (bool active : {true, false})
        add(active ? "show" : "hide", {{}, {}, [active](ScenarioRun& run, const json& s) -> std::string {
                std::string error;
                engine::SceneObject* o = run.object(s[active ? "show" : "hide"], error);
                if (!o) return error;
                o->setActive(active);
                return "";
            }});
    add("set", {{"field", "value"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::Component* c = run.component(s["set"], error);
        if (!c) return error;
        if (!s["field"].is_string()) return "\"field\" must be a field's name";
        const engine::FieldInfo* f = c->typeInfo() ? c->typeInfo()->field(s["field"].get<std::string>()) : nullptr;
        if (!f) return c->typeName() + " has no field '" + s["field"].get<std::string>() + "'";
        engine::Value v;
        if (!jsonToValue(s["value"], v, error)) return error;
        // The setter's own text is the outcome, empty on success. The resolver is passed for
        // values that refer to objects of the live world.
        return f->set(*c, v, run.world().liveResolver());
    }});
    add("setStatic", {{"value"}, {}, [](ScenarioRun&, const json& s) -> std::string {
        if (!s["setStatic"].is_string()) return "expected \"Type.field\"";
        return setStatic(s["setStatic"].get<std::string>(), s["value"]);
    }});
    add("storeSet", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        return writeStore(*run.context().store, s["storeSet"]);
    }});
    add("storeDelete", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        if (!s["storeDelete"].is_string()) return "expected a key";
        run.context().store->deleteKey(s["storeDelete"].get<std::string>());
        return "";
    }});
    add("storeDeleteAll", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        // {"storeDeleteAll": false} is an error and not a step without effect, so it can't be
        // mistaken for one that ran.
        std::string e = mustBeTrue(s, "storeDeleteAll");
        if (e.empty()) run.context().store->deleteAll();
        return e;
    }});
    add("storeSave", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string e = mustBeTrue(s, "storeSave");
        if (!e.empty()) return e;
        // A failed save fails the step, so the scenario doesn't go on to test data that was not
        // committed.
        return run.context().store->save() ? "" : "the commit failed";
    }});
    add("reopenStore", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string e = mustBeTrue(s, "reopenStore");
        if (e.empty()) run.host().reopenStore();
        return e;
    }});
    add("crashStore", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string e = mustBeTrue(s, "crashStore");
        if (e.empty()) run.host().reopenStoreAfterCrash();
        return e;
    }});
    add("restart", {{}, {"crash"}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string e = mustBeTrue(s, "restart");
        if (!e.empty()) return e;
        bool crash;
        // "crash" may be left out and then counts as false; a value that can't be read stops the
        // step before anything is restarted.
        if (!readBool(s, "crash", false, crash, e)) return e;
        return run.restart(crash);
    }});
    add("reachability", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        engine::Reachability r;
        if (!reachabilityFrom(s["reachability"], r)) return "expected \"none\", \"carrier\" or \"local\"";
        run.setReachability(r);
        return "";
    }});
    add("tap", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        engine::Vec2 at;
        std::string e = pointAt(run, s["tap"], at);
        if (!e.empty()) return e;
        // Press and release are posted before the one frame runs, so the whole tap reaches the
        // game within a single frame, whereas "drag" spreads its events out.
        run.context().input->postPointer({0, engine::PointerPhase::Down, at});
        run.context().input->postPointer({0, engine::PointerPhase::Up, at});
        run.frame();
        return "";
    }});
    add("drag", {{}, {"by", "to", "frames"}, drag});
    add("back", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string e = mustBeTrue(s, "back");
        if (!e.empty()) return e;
        // This step doesn't go through pointAt, so it has to test for the input service itself.
        if (!run.context().input) return "this game has no input service";
        run.context().input->postKey(engine::Key::Back, true);
        run.context().input->postKey(engine::Key::Back, false);
        run.frame();
        return "";
    }});
    add("expect", {{}, {}, [](ScenarioRun& run, const json& s) { return checkExpectation(run, s["expect"]); }});
}

}  // namespace runtime
