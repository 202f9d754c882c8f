// The persistent store's save: 15 writes then one save(), as at a game checkpoint,
// in the default durability mode and in the other one for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log.h"
#include "runtime/store/sqlite_store.h"

namespace {

using runtime::SqliteStore;
namespace fs = std::filesystem;

void FifteenWritesAndSave(benchmark::State& state, SqliteStore::Sync sync) {
    std::string folder = (fs::temp_directory_path() / "vormel-store-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    engine::Log log;
    {
        SqliteStore store(folder + "/" + SqliteStore::kFileName, log, sync);
        // A store the size of a played-through game.
        for (int i = 0; i < 200; ++i) store.setString("world.flag." + std::to_string(i), "seen");
        store.save();

        int round = 0;
        for (auto _ : state) {
            ++round;
            for (int i = 0; i < 10; ++i) store.setInt("progress." + std::to_string(i), round + i);
            for (int i = 0; i < 5; ++i) store.setString("note." + std::to_string(i), "round " + std::to_string(round));
            if (!store.save()) state.SkipWithError("save failed");
        }
    }
    if (!log.lines().empty()) state.SkipWithError(log.lines().front().text.c_str());
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void configure(benchmark::internal::Benchmark* b) {
    b->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(FifteenWritesAndSave, SyncFull, SqliteStore::Sync::Full)->Apply(configure);
BENCHMARK_CAPTURE(FifteenWritesAndSave, SyncNormal, SqliteStore::Sync::Normal)->Apply(configure);

}  // namespace
