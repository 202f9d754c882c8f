// A whole game played by the autopilot (seed 1, normal difficulty, at 60 and at 30 frames a second): from
// the load of the gameplay scene to the escape or the game over. The counter
// game_per_wall is seconds of game time per second of machine time (the goal is 300 or more).
// BM_AutopilotEscapeRate plays seeds 1..100 on normal: escape_rate, the share escaped in percent.
// BM_VormelWarning plays seeds 1..100 on normal with the reckless policy (it walks at Vormel)
// and takes, for every day with a laugh, the time from Vormel first heard to that laugh:
// warning_median_s and warning_p10_s (the 10th percentile), over all those days.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/autopilot.h"
#include "runtime/host/game_host.h"

namespace {

void BM_AutopilotGame(benchmark::State& state) {
    app::AutopilotOptions options;
    options.seed = 1;
    options.difficulty = "normal";
    options.contentDir = runtime::findContentDir(nullptr);
    options.story = false;
    options.dt = 1.0f / static_cast<float>(state.range(0));
    double game = 0, wall = 0, pilot = 0;
    int escaped = 0, games = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app::AutopilotResult r = app::runAutopilot(options, nullptr);
        auto t1 = std::chrono::steady_clock::now();
        if (r.setupFailed) return state.SkipWithError("the game did not start");
        game += r.gameTime;
        wall += std::chrono::duration<double>(t1 - t0).count();
        escaped += r.escaped ? 1 : 0;
        pilot += r.pilotSeconds;
        ++games;
    }
    state.counters["game_s"] = games ? game / games : 0;
    state.counters["game_per_wall"] = wall > 0 ? game / wall : 0;
    state.counters["pilot_share"] = wall > 0 ? pilot / wall : 0;  // the autopilot's own part of the time
    state.counters["escaped"] = games ? static_cast<double>(escaped) / games : 0;
}
BENCHMARK(BM_AutopilotGame)->Arg(60)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AutopilotEscapeRate(benchmark::State& state) {
    app::AutopilotOptions options;
    options.difficulty = "normal";
    options.contentDir = runtime::findContentDir(nullptr);
    options.story = false;
    const int games = static_cast<int>(state.range(0));
    int escaped = 0;
    for (auto _ : state) {
        escaped = 0;
        for (int seed = 1; seed <= games; ++seed) {
            options.seed = static_cast<uint32_t>(seed);
            app::AutopilotResult r = app::runAutopilot(options, nullptr);
            if (r.setupFailed) return state.SkipWithError("the game did not start");
            escaped += r.escaped ? 1 : 0;
        }
    }
    state.counters["escape_rate"] = 100.0 * escaped / games;
}
BENCHMARK(BM_AutopilotEscapeRate)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

// The value below which a share `q` of the sorted `values` lies (nearest rank).
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

void BM_VormelWarning(benchmark::State& state) {
    app::AutopilotOptions options;
    options.difficulty = "normal";
    options.policy = app::Policy::Reckless;
    options.contentDir = runtime::findContentDir(nullptr);
    options.story = false;
    const int games = static_cast<int>(state.range(0));
    std::vector<double> warnings;
    for (auto _ : state) {
        warnings.clear();
        for (int seed = 1; seed <= games; ++seed) {
            options.seed = static_cast<uint32_t>(seed);
            app::AutopilotResult r = app::runAutopilot(options, nullptr);
            if (r.setupFailed) return state.SkipWithError("the game did not start");
            warnings.insert(warnings.end(), r.warnings.begin(), r.warnings.end());
        }
    }
    state.counters["laughs"] = static_cast<double>(warnings.size());
    state.counters["warning_median_s"] = quantile(warnings, 0.5);
    state.counters["warning_p10_s"] = quantile(warnings, 0.1);
}
BENCHMARK(BM_VormelWarning)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
