// One whole frame of play in the house (content/scenes/GamePlay.json), set up as a game
// runs it: the scene loaded through the host, the day panel and the intro played out, the
// chosen enemy variant patrolling and casting its sight fan, the player standing with its
// controller and aim ray, the physics stepping and the crowd moving.
//
// Vormel must not kill the player during the run (the next day's scene would load inside
// the timing): when it comes within a few metres, the clock stops and it is put back on
// a far waypoint. The "resets" counter says how often that happened.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/navigation.h"
#include "engine/object.h"
#include "runtime/host/fresh_game.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kGuard = 4;  // metres: closer than this, Vormel is sent away

class GameplayRun {
public:
    GameplayRun() {
        if (!game_.ok() || !host().start("GamePlay")) return;
        engine::World& world = host().world();
        player_ = world.find("FPSPlayer/Player");
        vormel_ = world.find("AllVormels/Vormel0");  // the variant of the default item
        farPoint_ = world.find("WayPoints/W7");
        if (!player_ || !vormel_ || !farPoint_) return;
        // The day panel (2 s) and the intro (8 s) end by themselves.
        for (int i = 0; i < 20 * 60 && !player_->activeInHierarchy(); ++i) host().frame(kFrame);
        agent_ = vormel_->getComponent<engine::NavMeshAgent>();
        ok_ = player_->activeInHierarchy() && vormel_->activeInHierarchy() && agent_;
    }

    bool ok() const { return ok_; }
    runtime::GameHost& host() { return game_.host(); }

    bool vormelTooClose() const { return engine::distance(vormel_->position(), player_->position()) < kGuard; }
    void sendVormelAway() { agent_->warp(farPoint_->position()); }

private:
    runtime::FreshGame game_{"vormel-gameplay-bench"};
    engine::SceneObject* player_ = nullptr;
    engine::SceneObject* vormel_ = nullptr;
    engine::SceneObject* farPoint_ = nullptr;
    engine::NavMeshAgent* agent_ = nullptr;
    bool ok_ = false;
};

void BM_GameplayFrame(benchmark::State& state) {
    GameplayRun run;
    if (!run.ok()) return state.SkipWithError("the gameplay scene did not reach play");
    long resets = 0;
    for (auto _ : state) {
        run.host().frame(kFrame);
        if (run.vormelTooClose()) {
            state.PauseTiming();
            run.sendVormelAway();
            ++resets;
            state.ResumeTiming();
        }
    }
    state.counters["resets"] = static_cast<double>(resets);
    state.counters["scene_ok"] = run.host().world().activeSceneName() == "GamePlay" ? 1 : 0;
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
