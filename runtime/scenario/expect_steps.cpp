// The scenario steps that check expectations: "expect" now, and "until" frame by frame up to
// its "maxSeconds"; and the check of one expectation, or a list of them, by its kind.
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

// Checks expectations against the running game, at once or repeatedly while frames go by. Both
// steps end in checkExpectation, which finds the kind of a single expectation and runs its action.
// A list is walked by recursion: it stops at the first failure and returns that message, so all
// must hold, and an empty list passes.
std::string checkExpectation(ScenarioRun& run, const json& e) {
    if (e.is_array()) {
        for (auto& one : e) {
            std::string r = checkExpectation(run, one);
            if (!r.empty()) return r;
        }
        return "";
    }
    std::string key, error;
    const ScenarioKind* kind = expectationKindOf(e, key, error);
    if (!kind) return error;
    return kind->action(run, e);
}

void addExpectScenarioSteps() {
    ScenarioRunner::addStep("expect",
                            {{}, {}, [](ScenarioRun& run, const json& s) { return checkExpectation(run, s["expect"]); }});
    ScenarioRunner::addStep("until", {{}, {"maxSeconds"}, [](ScenarioRun& run, const json& s) -> std::string {
                                          if (s.contains("maxSeconds") && !s["maxSeconds"].is_number())
                                              return "\"maxSeconds\" must be a number";
                                          double limit = s.value("maxSeconds", 60.0);
                                          std::string last;
                                          // Checks before running a frame, so something already
                                          // true costs no time. The small margin covers rounding:
                                          // three steps of 0.1 add up to 0.30000000000000004,
                                          // which would miss the last check at a limit of 0.3.
                                          for (double t = 0; t <= limit + 1e-9; t += run.dt()) {
                                              last = checkExpectation(run, s["until"]);
                                              if (last.empty()) return "";
                                              run.frame();
                                          }
                                          return "not within " + formatNumber(limit) + " s: " + last;
                                      }});
}

}  // namespace runtime
