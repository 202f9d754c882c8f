// Scenario expectations of the game's log: lines in order since the last matched one, a line
// not logged since then, and how many times a line was logged in all.
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// Checks the game's log against whole lines, compared exactly. The run keeps a cursor into the
// log: "log" searches from it and moves it past the last match, "noLog" looks from it without
// moving it, and "logCount" ignores it and counts from the start. The order of expectations in a
// scenario therefore matters for the first two.
std::string logHolds(ScenarioRun& run, const json& e) {
    std::vector<std::string> want;
    if (e["log"].is_string())
        want.push_back(e["log"].get<std::string>());
    else if (e["log"].is_array())
        for (auto& l : e["log"]) {
            if (!l.is_string()) return "log: expected lines of text, got " + l.dump();
            want.push_back(l.get<std::string>());
        }
    else
        return "log: expected a line or a list of lines";
    const auto& lines = run.context().log.lines();
    // Works on a copy of the cursor, so a failed check leaves the run's own where it was and
    // "until" can try again from the same place.
    size_t at = run.logCursor();
    // Other lines may stand between the wanted ones. With new lines A, X, B, C, the list [A, B]
    // passes and leaves C for later, while [B, A] fails because no A follows B.
    for (const std::string& w : want) {
        while (at < lines.size() && lines[at].text != w) ++at;
        if (at >= lines.size()) {
            std::string recent;
            // Lists from the run's cursor and not from at, so lines matched before the failure are
            // shown too.
            for (size_t i = run.logCursor(); i < lines.size(); ++i) recent += "\n      | " + lines[i].text;
            return "log: expected the line \"" + w + "\" (in order), saw" + (recent.empty() ? " no new lines" : ":" + recent);
        }
        // Steps past the match, so a line wanted twice has to be logged twice.
        ++at;
    }
    run.logCursor() = at;
    return "";
}

}  // namespace

void addLogScenarioExpectations() {
    ScenarioRunner::addExpectation("log", {{}, {}, logHolds});
    ScenarioRunner::addExpectation("noLog", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                 if (!e["noLog"].is_string()) return "\"noLog\" must be a line of text";
                                                 std::string unwanted = e["noLog"].get<std::string>();
                                                 const auto& lines = run.context().log.lines();
                                                 // Covers the lines after the last one matched by
                                                 // "log", up to now; a line logged before that point
                                                 // doesn't count against it.
                                                 for (size_t i = run.logCursor(); i < lines.size(); ++i)
                                                     if (lines[i].text == unwanted)
                                                         return "log: expected no line \"" + unwanted + "\", saw it";
                                                 return "";
                                             }});
    ScenarioRunner::addExpectation("logCount", {{"is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                    if (!e["logCount"].is_string()) return "\"logCount\" must be a line of text";
                                                    if (!e["is"].is_number_integer()) return "\"is\" must be a count";
                                                    std::string line = e["logCount"].get<std::string>();
                                                    int want = e["is"].get<int>();
                                                    int seen = 0;
                                                    // Goes through the whole log, including lines "log"
                                                    // has already passed. The count must be exact:
                                                    // wanting 1 fails when the line came twice, and 0
                                                    // asks that it was never logged.
                                                    for (auto& l : run.context().log.lines()) seen += l.text == line ? 1 : 0;
                                                    return seen == want
                                                               ? ""
                                                               : "log: expected \"" + line + "\" " + std::to_string(want) +
                                                                     " time(s), saw " + std::to_string(seen);
                                                }});
}

}  // namespace runtime
