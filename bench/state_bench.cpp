// One write of a game-state property: all fifteen keys written and the store committed,
// on a real store file with the durability the game ships with.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "runtime/host/game_host.h"
#include "state/Preferences.h"

namespace {

void BM_PreferencesPropertyWrite(benchmark::State& state) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/vormel-bench-prefs";
    std::filesystem::remove_all(dir);
    {
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dir;
        options.echoLog = false;
        runtime::resetGameStatics();
        runtime::GameHost host(options);
        Preferences& prefs = Preferences::Instance();
        int coins = 0;
        for (auto _ : state) prefs.setCoins(++coins);
        runtime::resetGameStatics();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferencesPropertyWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
