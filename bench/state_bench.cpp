// One write of a game-state property: all fifteen keys written and the store committed,
// on a real store file with the durability the game ships with.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/host/fresh_game.h"
#include "state/Preferences.h"

namespace {

void BM_PreferencesPropertyWrite(benchmark::State& state) {
    runtime::FreshGame game("vormel-bench-prefs");
    if (!game.ok()) return state.SkipWithError(game.error().c_str());
    Preferences& prefs = Preferences::Instance();
    int coins = 0;
    for (auto _ : state) prefs.setCoins(++coins);
    runtime::resetGameStatics();
}
BENCHMARK(BM_PreferencesPropertyWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
