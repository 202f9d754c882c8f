// One write of a game-state property: all fifteen keys written and the store committed,
// on a real store file with the durability the game ships with.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/host/game_host.h"
#include "runtime/host/temp_folder.h"
#include "state/Preferences.h"

namespace {

void BM_PreferencesPropertyWrite(benchmark::State& state) {
    runtime::TempFolder dir("vormel-bench-prefs");
    {
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dir.path();
        options.echoLog = false;
        runtime::resetGameStatics();
        runtime::GameHost host(options);
        Preferences& prefs = Preferences::Instance();
        int coins = 0;
        for (auto _ : state) prefs.setCoins(++coins);
        runtime::resetGameStatics();
    }
}
BENCHMARK(BM_PreferencesPropertyWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
