// The benchmark report: every figure of a Google Benchmark run (its JSON output) beside its
// goal from bench/goals.json, marked met, not met or not measured, as one Markdown table.
//
//   vormel_bench_report GOALS RESULTS [OUT.md]
//
// A run repeated with aggregates is read at its median. Each run's real time and every
// counter are figures; a goal names its run, its figure and its bound (at_most or
// at_least), optionally a scale (a counter in seconds shown in ns: 1e9) or a second figure
// it is the ratio over. A goal whose run is not in the results is not measured (a filtered
// run, a benchmark that does not exist yet, or one that failed, with its error).
// Exit status: 0 with the table written, 2 when a file cannot be read or a goal is malformed.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Names one number in the results: `run` is a run's name there, `value` the key inside that run's
// JSON object, such as real_time or a counter's name, not the number itself.
struct Figure {
    std::string run, value;
};

// One checked entry of the goals file. `unit` does more than label the output: for a time figure
// it also picks the conversion from seconds.
struct Goal {
    std::string figure, issue, unit;
    Figure measured;
    // The divisor of a ratio. When it is set, neither `scale` nor the time conversion is applied
    // to the result.
    std::optional<Figure> over;
    double bound = 0;
    bool atMost = true;
    // Multiplies a plain counter only; times are converted through `unit` instead.
    double scale = 1;
};

// On failure `error` holds the path and the cause. The returns here and in the readers below use
// the comma operator: the message is assigned first, then false is returned.
bool readJson(const std::string& path, json& out, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = path + ": cannot be read", false;
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = json::parse(text.str());
    } catch (const json::exception& e) {
        return error = path + ": not JSON (" + e.what() + ")", false;
    }
    return true;
}

// Serves both a goal itself, whose "benchmark" and "value" sit among its other keys, and the
// nested "over" object. Empty names are refused as well as missing ones.
bool readFigure(const json& j, Figure& f) {
    if (!j.is_object() || !j.contains("benchmark") || !j["benchmark"].is_string() || !j.contains("value") ||
        !j["value"].is_string())
        return false;
    f.run = j["benchmark"];
    f.value = j["value"];
    return !f.run.empty() && !f.value.empty();
}

// Stops at the first malformed goal, so `goals` may be partly filled when this returns false; the
// caller must then not use it. Goals are counted from 1 in the messages.
bool readGoals(const json& doc, std::vector<Goal>& goals, std::string& error) {
    if (!doc.is_object() || !doc.contains("goals") || !doc["goals"].is_array())
        return error = "expected {\"goals\": [...]}", false;
    int n = 0;
    for (const json& g : doc["goals"]) {
        ++n;
        std::string where = "goal " + std::to_string(n) + ": ";
        Goal goal;
        // This loop has to come before the reads below: indexing a const json by a key it lacks is
        // undefined, and the object check here covers every later look into `g`.
        for (const char* key : {"figure", "unit", "issue"})
            if (!g.is_object() || !g.contains(key) || !g[key].is_string())
                return error = where + "\"" + key + "\" must be a text", false;
        goal.figure = g["figure"];
        goal.unit = g["unit"];
        goal.issue = g["issue"];
        if (!readFigure(g, goal.measured)) return error = where + "\"benchmark\" and \"value\" must be texts", false;
        if (g.contains("over")) {
            Figure over;
            if (!readFigure(g["over"], over))
                return error = where + "\"over\" must be {\"benchmark\": ..., \"value\": ...}", false;
            goal.over = over;
        }
        // Equal answers mean both bounds are present or neither is, and both cases are refused.
        if (g.contains("at_most") == g.contains("at_least"))
            return error = where + "give one of \"at_most\" and \"at_least\"", false;
        const json& bound = g.contains("at_most") ? g["at_most"] : g["at_least"];
        if (!bound.is_number()) return error = where + "the bound must be a number", false;
        goal.atMost = g.contains("at_most");
        goal.bound = bound.get<double>();
        if (g.contains("scale")) {
            // A scale of zero would flatten every value, and a negative one would turn the sense
            // of the bound round.
            if (!g["scale"].is_number() || g["scale"].get<double>() <= 0)
                return error = where + "\"scale\" must be a number above 0", false;
            goal.scale = g["scale"].get<double>();
        }
        // A misspelt optional key, say "scal", would otherwise be ignored and the goal judged
        // unscaled. Only the goal's own keys are checked, not those inside "over".
        for (auto it = g.begin(); it != g.end(); ++it)
            if (!std::set<std::string>{"figure", "benchmark", "value", "over", "at_most", "at_least", "unit", "issue", "scale"}
                     .count(it.key()))
                return error = where + "unknown key \"" + it.key() + "\"", false;
        goals.push_back(goal);
    }
    return true;
}

// The runs of the results by run name: the median aggregate where there are aggregates,
// else the run itself; failed runs keep their error.
struct Runs {
    std::map<std::string, json> byName;
    // Run names in the order they first appear with a usable result; the map alone would give them
    // alphabetically.
    std::vector<std::string> order;
    std::map<std::string, std::string> errors;

    // Results with no "benchmarks" array leave everything empty, so the goals come out as not
    // measured instead of stopping the report.
    explicit Runs(const json& doc) {
        if (!doc.is_object() || !doc.contains("benchmarks") || !doc["benchmarks"].is_array()) return;
        for (const json& b : doc["benchmarks"]) {
            if (!b.is_object() || !b.contains("run_name") || !b["run_name"].is_string()) continue;
            std::string name = b["run_name"];
            // A failed entry never reaches `byName`, so its numbers cannot be taken for a
            // measurement.
            if (b.value("error_occurred", false)) {
                errors[name] = b.value("error_message", std::string("failed"));
                continue;
            }
            bool aggregate = b.value("run_type", std::string()) == "aggregate";
            if (aggregate && b.value("aggregate_name", std::string()) != "median") continue;
            // Must stay ahead of the assignment below, which adds the name to the map; after it,
            // no name would ever be new.
            if (!byName.count(name)) order.push_back(name);
            // A median replaces whatever is stored, and a plain run replaces only another plain
            // run. Repetitions of 5, 7 and 6 followed by their median 6 end at the median; without
            // aggregates the last repetition stands.
            if (aggregate || !byName.count(name) || byName[name].value("run_type", std::string()) != "aggregate")
                byName[name] = b;
        }
    }
};

// The length of one unit in seconds, or 0 for a unit that is not a time. `main` relies on that 0
// to leave a time goal with such a unit unmeasured.
double secondsPer(const std::string& unit) {
    if (unit == "ns") return 1e-9;
    if (unit == "us") return 1e-6;
    if (unit == "ms") return 1e-3;
    if (unit == "s") return 1;
    return 0;
}

bool isTime(const std::string& value) { return value == "real_time" || value == "cpu_time"; }

// A figure of a run; a time in seconds, a counter as it is.
std::optional<double> valueOf(const Runs& runs, const Figure& f) {
    auto it = runs.byName.find(f.run);
    if (it == runs.byName.end() || !it->second.contains(f.value) || !it->second[f.value].is_number()) return std::nullopt;
    double v = it->second[f.value].get<double>();
    // Times are brought to seconds so that runs reported in different units can be compared or
    // divided: 12.5 with "ms" becomes 0.0125.
    if (isTime(f.value)) v *= secondsPer(it->second.value("time_unit", std::string("ns")));
    return v;
}

// Fewer decimals as the size grows: 123.4 gives "123", 12.34 gives "12.3", 0.5 gives "0.50" and
// 0.00123 stays "0.00123". Whole numbers get no decimals, so a bound of 10 is shown as "10".
std::string number(double v) {
    char text[64];
    double a = std::fabs(v);
    if (v == std::floor(v) && a < 1e9)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (a >= 100)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (a >= 10)
        std::snprintf(text, sizeof text, "%.1f", v);
    else if (a >= 0.01)
        std::snprintf(text, sizeof text, "%.2f", v);
    else
        std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

std::string withUnit(const std::string& n, const std::string& unit) {
    if (unit.empty()) return n;
    if (unit == "x" || unit == "%") return n + unit;
    return n + " " + unit;
}

// Escapes the pipes that would end a Markdown table cell early. The step of 2 passes the backslash
// and the pipe just written; a smaller one would find the same pipe again without end.
std::string cell(std::string text) {
    for (size_t i = 0; (i = text.find('|', i)) != std::string::npos; i += 2) text.replace(i, 1, "\\|");
    return text;
}

}  // namespace

// Missed or unmeasured goals do not change the exit status; they show only in the table.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: vormel_bench_report GOALS.json RESULTS.json [OUT.md]\n");
        return 2;
    }
    json goalsDoc, resultsDoc;
    std::string error;
    std::vector<Goal> goals;
    if (!readJson(argv[1], goalsDoc, error) || !readJson(argv[2], resultsDoc, error)) {
        std::fprintf(stderr, "vormel_bench_report: %s\n", error.c_str());
        return 2;
    }
    // Unlike `readJson`, `readGoals` does not know the path, so it is added here.
    if (!readGoals(goalsDoc, goals, error)) {
        std::fprintf(stderr, "vormel_bench_report: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    Runs runs(resultsDoc);

    std::ostringstream out;
    out << "| Figure | Run | Measured | Goal | Verdict | Whose goal |\n|---|---|---|---|---|---|\n";
    int met = 0, missed = 0, unmeasured = 0, further = 0;
    // Run and key pairs already shown through a goal, kept out of the list of further figures.
    std::set<std::pair<std::string, std::string>> covered;
    for (const Goal& g : goals) {
        covered.insert({g.measured.run, g.measured.value});
        std::optional<double> v = valueOf(runs, g.measured);
        std::string verdict, measured = "—";
        // The ratio is tested first because two times are both in seconds by now and their unit
        // cancels: 200 ns over 50 ns is 4, shown as "4x" with the unit "x".
        if (v && g.over) {
            covered.insert({g.over->run, g.over->value});
            std::optional<double> base = valueOf(runs, *g.over);
            // A missing or zero divisor makes the goal not measured, which also avoids dividing by
            // zero.
            v = base && *base != 0 ? std::optional<double>(*v / *base) : std::nullopt;
        } else if (v && isTime(g.measured.value)) {
            // From seconds to the goal's unit, whatever unit the run used: 0.0125 s against a goal
            // in "us" becomes 12500.
            double per = secondsPer(g.unit);
            v = per > 0 ? std::optional<double>(*v / per) : std::nullopt;
        } else if (v) {
            *v *= g.scale;
        }
        if (!v) {
            ++unmeasured;
            // Only the measured run's error is looked up; a failed divisor run gives a plain "not
            // measured".
            auto e = runs.errors.find(g.measured.run);
            verdict = e != runs.errors.end() ? "not measured (" + e->second + ")" : "not measured";
        } else {
            measured = withUnit(number(*v), g.unit);
            // A value equal to the bound meets it. The unrounded value is compared, so 10.04
            // against at most 10 is shown as 10.0 and is still not met.
            bool ok = g.atMost ? *v <= g.bound : *v >= g.bound;
            (ok ? met : missed)++;
            verdict = ok ? "met" : "**not met**";
        }
        std::string goal = std::string(g.atMost ? "≤ " : "≥ ") + withUnit(number(g.bound), g.unit);
        std::string run = g.measured.run + " " + g.measured.value + (g.over ? " / " + g.over->run + " " + g.over->value : "");
        out << "| " << cell(g.figure) << " | `" << cell(run) << "` | " << measured << " | " << goal << " | " << verdict << " | "
            << cell(g.issue) << " |\n";
    }
    // Every other figure of the run: the real time and each counter.
    static const std::set<std::string> notFigures = {"name",
                                                     "family_index",
                                                     "per_family_instance_index",
                                                     "run_name",
                                                     "run_type",
                                                     "repetitions",
                                                     "repetition_index",
                                                     "threads",
                                                     "iterations",
                                                     "cpu_time",
                                                     "time_unit",
                                                     "aggregate_name",
                                                     "aggregate_unit",
                                                     "label",
                                                     "error_occurred",
                                                     "error_message"};
    for (const std::string& name : runs.order) {
        const json& b = runs.byName.at(name);
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (notFigures.count(it.key()) || !it.value().is_number() || covered.count({name, it.key()})) continue;
            double v = it.value().get<double>();
            // With no goal to name a unit, the time keeps the run's own and counters are printed
            // bare.
            std::string shown =
                it.key() == "real_time" ? withUnit(number(v), b.value("time_unit", std::string("ns"))) : number(v);
            out << "| " << cell(it.key() == "real_time" ? "time" : it.key()) << " | `" << cell(name + " " + it.key()) << "` | "
                << shown << " | — | no goal | |\n";
            ++further;
        }
    }
    out << "\n"
        << goals.size() << " goals: " << met << " met, " << missed << " not met, " << unmeasured << " not measured; " << further
        << " further figures with no goal.\n";

    std::string table = out.str();
    // Printed before the file is tried, so the table is still seen when the file cannot be
    // written.
    std::fputs(table.c_str(), stdout);
    if (argc == 4) {
        std::ofstream file(argv[3]);
        file << "# Benchmarks against their goals\n\n" << table;
        // Tested after the write, so a file that failed to open is caught here too.
        if (!file) {
            std::fprintf(stderr, "vormel_bench_report: %s: cannot be written\n", argv[3]);
            return 2;
        }
    }
    return 0;
}
