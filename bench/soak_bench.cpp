// A long session: 200 whole games through the menus in one process (app/soak.h), as
// `./run soak` plays it. Counters: the resident memory at the end of game 10 and of game
// 200 and the growth between them (rss_growth_mb), games a minute, and the warnings or
// errors in the log the game is not known to write (unexpected_lines).
#include <benchmark/benchmark.h>

#include "app/soak.h"
#include "runtime/host/game_host.h"

namespace {

void BM_SoakSession(benchmark::State& state) {
    app::SoakOptions options;
    options.games = static_cast<int>(state.range(0));
    options.contentDir = runtime::findContentDir(nullptr);
    app::SoakResult r;
    for (auto _ : state) r = app::runSoak(options, nullptr);
    if (r.played < options.games) return state.SkipWithError(r.failure.c_str());
    state.counters["rss_game10_mb"] = r.baselineMB;
    state.counters["rss_last_mb"] = r.lastMB;
    state.counters["rss_growth_mb"] = r.lastMB - r.baselineMB;
    state.counters["games_per_minute"] = r.wallSeconds > 0 ? r.played / (r.wallSeconds / 60) : 0;
    state.counters["unexpected_lines"] = static_cast<double>(r.unexpected);
    state.counters["escaped"] = r.played ? static_cast<double>(r.escaped) / r.played : 0;
}
BENCHMARK(BM_SoakSession)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
