// Scenario steps and expectations on scene objects and their components: destroying,
// enabling, delayed calls, showing and hiding; whether an object is active or exists, a
// component is enabled or has a call pending, and how many objects bear a name.
#include "engine/reflect.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// A component named with its type ("@Obj#Type"): steps that change one say which.
engine::Component* namedComponent(ScenarioRun& run, const json& ref, std::string& error) {
    // A string without '#' is refused here, because run.component would then pick the object's
    // first component that has type info, and the step would change whichever that is. Anything
    // that is not a string goes on to run.component, whose error reports the malformed reference.
    if (ref.is_string() && ref.get<std::string>().find('#') == std::string::npos) {
        error = "name the component with its type: \"" + refText(ref) + "#Type\"";
        return nullptr;
    }
    return run.component(ref, error);
}

std::string destroy(ScenarioRun& run, const json& s) {
    std::string error;
    const json& ref = s["destroy"];
    // The '#' decides what goes: "@Door" destroys the object, "@Door#Light" only that component.
    // run.object drops the part from '#' on, so sending a component reference there would destroy
    // the whole object.
    bool component = ref.is_string() && ref.get<std::string>().find('#') != std::string::npos;
    if (component) {
        engine::Component* c = run.component(ref, error);
        if (!c) return error;
        run.world().destroy(c);
        return "";
    }
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return error;
    run.world().destroy(o);
    return "";
}

// The truth value under "is".
std::string wantedBool(const json& e, bool& want) {
    // The format check looks at keys, not at the types of values like this one, so the type is
    // tested before get<bool>(), which throws on anything else. The exception would end the
    // scenario in runOne as "the runner stopped" instead of naming the key.
    if (!e["is"].is_boolean()) return "\"is\" must be true or false";
    want = e["is"].get<bool>();
    return "";
}

// An object's state as true or false: active in the hierarchy, its own flag, existing.
ScenarioKind objectState(const char* key, bool (*read)(engine::SceneObject*), const char* yes, const char* no) {
    // The lambda outlives this call inside the expectation table and keeps key, yes and no as bare
    // pointers, so callers must pass strings that last as long as the table, as the literals below
    // do.
    return {{"is"}, {}, [key, read, yes, no](ScenarioRun& run, const json& e) -> std::string {
                bool want = false;
                std::string error = wantedBool(e, want);
                if (!error.empty()) return error;
                engine::SceneObject* o = run.object(e[key], error);
                // A missing object is what "exists": false looks for; a malformed reference is not.
                bool isRef = e[key].is_string() && e[key].get<std::string>().rfind('@', 0) == 0;
                // For every key but "exists" a missing object ends here with the error from
                // run.object, so the readers of "active" and "activeSelf" are not called with
                // null; the "exists" reader can be. std::string(key) makes this a comparison of
                // text rather than of pointers.
                if (!o && (std::string(key) != "exists" || !isRef)) return error;
                bool seen = read(o);
                if (seen == want) return "";
                return refText(e[key]) + ": expected " + (want ? yes : no) + ", saw " + (seen ? yes : no);
            }};
}

// Walks a subtree and adds its matches to n, which the caller sets to 0 once and shares over all
// roots. An activity of 1 counts active objects, 0 inactive ones, and a negative value both.
void countNamed(const engine::SceneObject& o, const std::string& name, int activity, int& n) {
    // A destroyed object ends the walk of its branch, so its children are not counted either.
    if (o.destroyed()) return;
    if (o.name() == name && (activity < 0 || o.activeInHierarchy() == (activity == 1))) ++n;
    for (const engine::SceneObject* c : o.children()) countNamed(*c, name, activity, n);
}

}  // namespace

void addObjectScenarioSteps() {
    // The braces hold the required keys, the optional keys and the action. kindOf refuses a key in
    // neither list, so a "destroy" step holds nothing but its reference. An action returns an
    // empty text when it succeeds and the failure otherwise.
    ScenarioRunner::addStep("destroy", {{}, {}, destroy});
    ScenarioRunner::addStep("enable", {{"is"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                           std::string error;
                                           engine::Component* c = namedComponent(run, s["enable"], error);
                                           if (!c) return error;
                                           if (!s["is"].is_boolean()) return "\"is\" must be true or false";
                                           c->setEnabled(s["is"].get<bool>());
                                           return "";
                                       }});
    ScenarioRunner::addStep("cancelInvoke", {{"method"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                                 std::string error;
                                                 engine::Component* c = namedComponent(run, s["cancelInvoke"], error);
                                                 if (!c) return error;
                                                 if (!s["method"].is_string()) return "\"method\" must be an operation's name";
                                                 // The step passes whether or not a call was pending;
                                                 // the "invoking" expectation is what tells.
                                                 c->cancelInvoke(s["method"].get<std::string>());
                                                 return "";
                                             }});
    // One body serves both steps. active is captured by value, so each registered lambda keeps its
    // own: a reference would point to a loop variable that is gone by the time a step runs.
    for (bool active : {true, false})
        ScenarioRunner::addStep(active ? "show" : "hide", {{}, {}, [active](ScenarioRun& run, const json& s) -> std::string {
                                                               std::string error;
                                                               engine::SceneObject* o =
                                                                   run.object(s[active ? "show" : "hide"], error);
                                                               if (!o) return error;
                                                               o->setActive(active);
                                                               return "";
                                                           }});

    ScenarioRunner::addExpectation(
        "active", objectState(
                      "active", [](engine::SceneObject* o) { return o->activeInHierarchy(); }, "active", "inactive"));
    ScenarioRunner::addExpectation(
        "activeSelf", objectState(
                          "activeSelf", [](engine::SceneObject* o) { return o->activeSelf(); }, "own flag on", "own flag off"));
    ScenarioRunner::addExpectation(
        "exists", objectState(
                      "exists", [](engine::SceneObject* o) { return o != nullptr; }, "to exist", "no such object"));
    ScenarioRunner::addExpectation("enabled", {{"is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                   std::string error;
                                                   engine::Component* c = namedComponent(run, e["enabled"], error);
                                                   if (!c) return error;
                                                   if (!e["is"].is_boolean()) return "\"is\" must be true or false";
                                                   bool want = e["is"].get<bool>();
                                                   if (c->enabled() == want) return "";
                                                   return refText(e["enabled"]) + ": expected " +
                                                          (want ? "enabled" : "disabled") + ", saw " +
                                                          (c->enabled() ? "enabled" : "disabled");
                                               }});
    ScenarioRunner::addExpectation(
        "invoking", {{"method", "is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                         std::string error;
                         engine::Component* c = namedComponent(run, e["invoking"], error);
                         if (!c) return error;
                         if (!e["method"].is_string()) return "\"method\" must be an operation's name";
                         if (!e["is"].is_boolean()) return "\"is\" must be true or false";
                         bool want = e["is"].get<bool>(), seen = c->isInvoking(e["method"].get<std::string>());
                         if (seen == want) return "";
                         // With "is" true and nothing pending, want is true and seen is false, and
                         // for the method "Spawn" the failure ends "expected a pending call of
                         // Spawn, saw none".
                         return refText(e["invoking"]) + ": expected " + (want ? "a" : "no") + " pending call of " +
                                e["method"].get<std::string>() + ", saw " + (seen ? "one" : "none");
                     }});
    ScenarioRunner::addExpectation("count", {{"is"}, {"active"}, [](ScenarioRun& run, const json& e) -> std::string {
                                                 // "count" takes a bare name, not an "@Path"
                                                 // reference, so run.object is not asked and a name
                                                 // that no object bears is no error: n stays 0, which
                                                 // meets an "is" of 0.
                                                 if (!e["count"].is_string() || e["count"].get<std::string>().empty())
                                                     return "\"count\" must be an object name";
                                                 if (!e["is"].is_number_integer()) return "\"is\" must be a count";
                                                 bool active;
                                                 std::string error;
                                                 if (!readBool(e, "active", true, active, error)) return error;
                                                 // Three cases in one number: no "active" key gives
                                                 // -1 and counts both, true gives 1, false gives 0.
                                                 // The default of true passed to readBool therefore
                                                 // never filters anything.
                                                 int activity = e.contains("active") ? (active ? 1 : 0) : -1;
                                                 std::string name = e["count"].get<std::string>();
                                                 int n = 0;
                                                 for (const engine::SceneObject* root : run.world().roots())
                                                     countNamed(*root, name, activity, n);
                                                 int want = e["is"].get<int>();
                                                 if (n == want) return "";
                                                 std::string which = activity < 0 ? "" : activity ? " active" : " inactive";
                                                 return "expected " + std::to_string(want) + which + " object(s) named \"" +
                                                        name + "\", saw " + std::to_string(n);
                                             }});
}

}  // namespace runtime
