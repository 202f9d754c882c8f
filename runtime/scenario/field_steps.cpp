// Scenario steps and expectations on components by name, through the registry: calling an
// operation (and what it returns), setting a field or a static, and what a field or a static
// holds. Fields of run-time state, which no scene file may set, are read and set here too:
// a scenario arranges the situation it tests.
#include "engine/reflect.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// Reaches components and statics by name, so scenarios can call, set and compare them without code
// for each type. JSON is turned into engine::Value on the way in; for checks, the wanted value is
// converted the same way and matchValue words the difference, with an empty text for a match.
// Instance steps first find the component through the run, while statics need no object. This
// function is the action of "call", and it both runs an operation and can check its result.
std::string call(ScenarioRun& run, const json& s) {
    std::string error;
    engine::Component* c = run.component(s["call"], error);
    if (!c) return error;
    if (!s["method"].is_string()) return "\"method\" must be an operation's name";
    std::vector<engine::Value> args;
    if (s.contains("args")) {
        if (!s["args"].is_array()) return "\"args\" must be a list";
        // Arguments keep the order of the list, and the first that can't be converted ends the
        // step before the method is called.
        for (auto& a : s["args"]) {
            engine::Value v;
            if (!jsonToValue(a, v, error)) return error;
            args.push_back(std::move(v));
        }
    }
    const std::string method = s["method"].get<std::string>();
    engine::Value returned;
    std::string e = engine::callMethod(*c, method, args, run.world().liveResolver(), &returned);
    // An error from the call itself comes before any check of the result. Without "returns" the
    // returned value is ignored and e, empty on success, is the answer.
    if (!e.empty() || !s.contains("returns")) return e;
    engine::Value want;
    // The wanted value is converted after the call, so when "returns" can't be read the step fails
    // although the operation has already run.
    if (!jsonToValue(s["returns"], want, error)) return error;
    std::string differs = matchValue(want, returned);
    return differs.empty() ? "" : c->typeName() + "." + method + " returned: " + differs;
}

// The shared comparison of "field" and "static"; what is the name put before the difference. An
// expected value that can't be converted gives the conversion's error, without that name.
std::string valueIs(const std::string& what, const engine::Value& seen, const json& expected) {
    engine::Value want;
    std::string error;
    if (!jsonToValue(expected, want, error)) return error;
    std::string differs = matchValue(want, seen);
    return differs.empty() ? "" : what + ": " + differs;
}

}  // namespace

void addFieldScenarioSteps() {
    ScenarioRunner::addStep("call", {{"method"}, {"args", "returns"}, call});
    // Finds the field through the component's type information and hands the converted value to
    // it. Nothing is changed unless the component, the field and the value have all been found
    // good.
    ScenarioRunner::addStep("set", {{"field", "value"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                        std::string error;
                                        engine::Component* c = run.component(s["set"], error);
                                        if (!c) return error;
                                        if (!s["field"].is_string()) return "\"field\" must be a field's name";
                                        // A component without type information is treated like one
                                        // that lacks the field, so both end in the message below
                                        // and not in a null access.
                                        const engine::FieldInfo* f =
                                            c->typeInfo() ? c->typeInfo()->field(s["field"].get<std::string>()) : nullptr;
                                        if (!f) return c->typeName() + " has no field '" + s["field"].get<std::string>() + "'";
                                        engine::Value v;
                                        if (!jsonToValue(s["value"], v, error)) return error;
                                        // The result of set is the step's result, so a value the
                                        // field refuses fails the scenario with the field's own
                                        // message.
                                        return f->set(*c, v, run.world().liveResolver());
                                    }});
    ScenarioRunner::addStep("setStatic", {{"value"}, {}, [](ScenarioRun&, const json& s) -> std::string {
                                              if (!s["setStatic"].is_string()) return "expected \"Type.field\"";
                                              // The JSON value is passed on unconverted, unlike in
                                              // "set"; setStatic takes the name and the value
                                              // together.
                                              return setStatic(s["setStatic"].get<std::string>(), s["value"]);
                                          }});

    ScenarioRunner::addExpectation("field", {{"name", "is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                 std::string error;
                                                 engine::Component* c = run.component(e["field"], error);
                                                 if (!c) return error;
                                                 if (!e["name"].is_string()) return "\"name\" must be a field's name";
                                                 std::string name = e["name"].get<std::string>();
                                                 const engine::FieldInfo* f =
                                                     c->typeInfo() ? c->typeInfo()->field(name) : nullptr;
                                                 if (!f) return c->typeName() + " has no field '" + name + "'";
                                                 // Reads the field at the moment of the check. The
                                                 // label is type and field, so a failure starts like
                                                 // "Door.open: " when the type is Door and the field
                                                 // open.
                                                 return valueIs(c->typeName() + "." + name, f->get(*c), e["is"]);
                                             }});
    ScenarioRunner::addExpectation("static", {{"is"}, {}, [](ScenarioRun&, const json& e) -> std::string {
                                                  std::string name =
                                                      e["static"].is_string() ? e["static"].get<std::string>() : "";
                                                  // Statics come from the one registry and belong to
                                                  // no object, which is why the run is left unnamed
                                                  // here.
                                                  const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
                                                  if (!s) return "no static '" + name + "'";
                                                  return valueIs(name, s->get(), e["is"]);
                                              }});
}

}  // namespace runtime
