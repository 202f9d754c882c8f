// Frames of play the game will meet, side by side in one run, in the house
// (content/scenes/GamePlay.json) as a game runs it (scene loaded through the host, the day
// panel and the intro played out):
//
// - BM_ChaseFrame: the player walks and runs a loop through the house (every door standing
//   open) with Vormel chasing 2.5 to 4 m behind. When it leaves that band it is put back on
//   the player's trail 3.2 m behind, facing the player and sent after it (the chase's own
//   destination), with the clock stopped: a kill and the next day's load never happen
//   inside the timing; the chase does.
// - BM_EnemiesFrame/N: the same walk with N enemies patrolling (the three variants of the
//   scene, then copies of the first); one that comes within 4 m is sent to the waypoint
//   farthest from the player, clock stopped.
// - BM_PropsFrame/N: the walk with one enemy patrolling in a house holding N colliders that
//   are not level geometry (the scene's own, then small boxes set about the rooms off the
//   player's way: shelves, lamps, boxes, frames).
//
// Wall times on a shared machine are noisy: run with --benchmark_repetitions and read the
// medians. Under callgrind (--collect-atstart=no) only the timed frames are counted, so
// instructions per frame compare repeatably: with VORMEL_BENCH_FRAMES=N each benchmark
// runs exactly N frames, and Ir / N is the count per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORMEL_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define VORMEL_TOGGLE_COLLECT() ((void)0)
#endif

#include "app/autopilot_plan.h"
#include "app/autopilot_scene.h"
#include "engine/audio_source.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/touch_controls.h"
#include "game/enemy/VormelDetection.h"
#include "game/house/Door.h"
#include "runtime/host/fresh_game.h"
#include "runtime/input/first_person_controller.h"
#include "runtime/input/input_queue.h"
#include "runtime/physics/bullet_world.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60;

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Counts instructions (under callgrind) only while the clock runs.
class Clock {
public:
    explicit Clock(benchmark::State& s) : state_(s) {}
    void start() { VORMEL_TOGGLE_COLLECT(); }
    void stop() { VORMEL_TOGGLE_COLLECT(); }
    void pause() {
        stop();
        state_.PauseTiming();
    }
    void resume() {
        state_.ResumeTiming();
        start();
    }

private:
    benchmark::State& state_;
};

// VORMEL_BENCH_FRAMES=N times exactly N frames in one run (for instruction counts).
void fixedFrames(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("VORMEL_BENCH_FRAMES"); n && std::atol(n) > 0) b->Iterations(std::atol(n));
}

struct Enemy {
    engine::SceneObject* object = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    VormelDetection* sight = nullptr;
};

class WalkRun {
public:
    WalkRun(int enemies, int nonLevelColliders) {
        if (!game_.ok() || !host().start("GamePlay")) return;
        engine::World& world = host().world();
        player_ = world.find("FPSPlayer/Player");
        if (!player_) return;
        for (int i = 0; i < 20 * 60 && !player_->activeInHierarchy(); ++i) host().frame(kFrame);
        walker_ = player_->getComponent<engine::FirstPersonController>();
        controls_ = walker_ ? walker_->controls : nullptr;
        if (!player_->activeInHierarchy() || !controls_ || !view_.read(world)) return;
        for (int i = 0; engine::SceneObject* w = world.find("WayPoints/W" + std::to_string(i)); ++i)
            waypoints_.push_back(w->position());
        if (!addEnemies(enemies) || !openDoors() || !planRoute()) return;
        addProps(nonLevelColliders);
        ok_ = !killed();
    }

    bool ok() const { return ok_; }
    runtime::GameHost& host() { return game_.host(); }
    const std::vector<Enemy>& enemies() const { return enemies_; }
    engine::SceneObject& player() { return *player_; }
    size_t nonLevelColliders() {
        auto& physics = dynamic_cast<runtime::BulletWorld&>(*host().context().physics);
        return physics.bulletObjectCount() - 1;  // less the merged level mesh
    }
    long skips() const { return skips_; }
    // A death scheduled would load the next day inside the timing: the guards failed.
    bool killed() const {
        for (const Enemy& e : enemies_)
            if (e.sight->playerDeath) return true;
        return false;
    }
    bool playing() { return host().world().activeSceneName() == "GamePlay" && player_->activeInHierarchy(); }

    // One frame: the stick held forward toward the next corner of the loop, running for
    // three seconds in every six.
    void frame() {
        Vec3 p = player_->position();
        Vec3 to = route_[next_];
        if (flat(p, to) < 0.35f) {
            next_ = (next_ + 1) % route_.size();
            to = route_[next_];
            best_ = 1e9f;
            sinceBest_ = 0;
        }
        // A corner not come nearer to within 0.75 s (a leaf in the way) is passed over.
        if (float d = flat(p, to); d < best_ - 0.2f) {
            best_ = d;
            sinceBest_ = 0;
        } else if (++sinceBest_ > 45) {
            next_ = (next_ + 1) % route_.size();
            best_ = 1e9f;
            sinceBest_ = 0;
            ++skips_;
        }
        walker_->yaw = glm::degrees(std::atan2(to.x - p.x, to.z - p.z));
        runtime::InputAccess::postGamepadSticks(*controls_, Vec2(0, 1), Vec2(0, 0));
        runtime::InputAccess::postKey(*controls_, engine::ControlKey::Shift, (frames_ / 180) % 2 == 1);
        ++frames_;
        host().frame(kFrame);
        trail_.push_back(player_->position());
        if (trail_.size() > 600) trail_.erase(trail_.begin(), trail_.begin() + 300);
    }

    // A mesh point 2.8 to 3.6 m from the player: its trail 3.2 m back when the player has
    // walked that far, else the first of a ring around it.
    bool behind(Vec3& out) const {
        const Vec3 p = player_->position();
        auto fits = [&](const Vec3& q) { return flat(q, p) > 2.8f && flat(q, p) < 3.6f; };
        float walked = 0;
        for (size_t i = trail_.size(); i-- > 1;) {
            walked += glm::length(trail_[i] - trail_[i - 1]);
            if (walked >= 3.2f) {
                if (fits(trail_[i - 1])) {
                    out = trail_[i - 1];
                    return true;
                }
                break;
            }
        }
        engine::Navigation* nav = game_.ok() ? host_()->context().navigation : nullptr;
        for (int k = 0; nav && k < 16; ++k) {
            Vec3 q = p + engine::angleAxis(22.5f * static_cast<float>(k), Vec3(0, 1, 0)) * Vec3(0, 0, 3.2f);
            if (nav->nearestPoint(q, 0.3f, q) && fits(q) && nav->pathLength(p, q) < 4.5f) {
                out = q;
                return true;
            }
        }
        return false;
    }

    // Sends an enemy to the waypoint farthest from the player that takes it.
    void sendAway(const Enemy& e) const {
        std::vector<Vec3> far = waypoints_;
        const Vec3 p = player_->position();
        std::sort(far.begin(), far.end(), [&](const Vec3& a, const Vec3& b) { return flat(a, p) > flat(b, p); });
        for (const Vec3& w : far)
            if (e.agent->warp(w)) return;
    }

private:
    bool addEnemies(int n) {
        engine::World& world = host().world();
        // They start on the waypoints farthest from the player, one each.
        std::vector<Vec3> far = waypoints_;
        const Vec3 p = player_->position();
        std::sort(far.begin(), far.end(), [&](const Vec3& a, const Vec3& b) { return flat(a, p) > flat(b, p); });
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* o = nullptr;
            if (i < 3) {
                o = world.find("AllVormels/Vormel" + std::to_string(i));
                if (!o) return false;
                o->setActive(true);
            } else {
                engine::SceneObject* first = world.find("AllVormels/Vormel0");
                o = world.instantiate(*first, far[static_cast<size_t>(i) % far.size()], engine::Quat(1, 0, 0, 0),
                                      first->parent());
                o->setActive(true);
            }
            Enemy e{o, o->getComponent<engine::NavMeshAgent>(), o->getComponent<VormelDetection>()};
            if (!e.agent || !e.sight) return false;
            // A copy sees from its own eyes and laughs through its own source.
            e.sight->rayDrawPos = o->find("Eyes");
            e.sight->source = o->getComponent<engine::AudioSource>();
            e.agent->warp(far[static_cast<size_t>(i) % far.size()]);
            enemies_.push_back(e);
        }
        settle(1);
        return true;
    }

    // Frames before the timing, with every enemy kept 4 m away or more.
    void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            host().frame(kFrame);
            for (const Enemy& e : enemies_)
                if (flat(e.object->position(), player_->position()) < 4) sendAway(e);
        }
    }

    bool openDoors() {
        for (const app::SeenDoor& d : view_.doors)
            if (Door* door = d.object->getComponent<Door>()) door->startSequence(door->Move());
        settle(60);
        return !killed();
    }

    // A loop through the rooms and the hall by the waypoints, on the autopilot's grids, round
    // the open leaves and the stools.
    bool planRoute() {
        engine::Navigation* nav = host().context().navigation;
        if (!nav || !grid_.build(*nav, 0.5f, -12.5f, 12.5f, -10.5f, 16.5f) ||
            !fine_.build(*nav, 0.25f, -12.5f, 12.5f, -10.5f, 16.5f))
            return false;
        std::vector<app::NavGrid::Obstacle> coarse, fine;
        for (engine::SceneObject* st : view_.stools) {
            coarse.push_back({st->position(), 0.75f});
            fine.push_back({st->position(), 0.7f});
        }
        for (const app::SeenDoor& d : view_.doors) {
            Vec3 a, b;
            app::SceneView::leaf(d, a, b);
            for (float t = 0.1f; t < 0.95f; t += 0.2f) {
                coarse.push_back({a + (b - a) * t, 0.3f});
                fine.push_back({a + (b - a) * t, 0.4f});
            }
        }
        grid_.setObstacles(coarse);
        fine_.setObstacles(fine);
        static const int order[] = {10, 4, 6, 11, 7, 5, 13, 3, 1, 8, 0, 12, 2, 9};
        Vec3 at = player_->position();
        std::vector<float> dist;
        std::vector<int> parent;
        for (int w : order) {
            if (static_cast<size_t>(w) >= waypoints_.size()) continue;
            grid_.field(at, dist, &parent);
            int cell = grid_.nearestWalkable(waypoints_[static_cast<size_t>(w)], 1.5f);
            if (cell < 0 || !(dist[static_cast<size_t>(cell)] < app::NavGrid::kInf)) continue;
            std::vector<Vec3> leg = app::pullTight(fine_, at, grid_.route(parent, cell));
            route_.insert(route_.end(), leg.begin(), leg.end());
            at = grid_.centre(cell);
        }
        // Back to the loop's start: the last corner leads to the first.
        return route_.size() >= 8;
    }

    // Small boxes about the house until `total` colliders are not level geometry, none
    // within a metre of the player's way.
    void addProps(int total) {
        engine::World& world = host().world();
        engine::SceneObject* props = world.createObject("Props");
        std::mt19937 random(20261225);
        std::uniform_real_distribution<float> x(-12, 12), z(-10, 16), y(0.1f, 2.7f), size(0.15f, 0.45f), turn(0, 360);
        int tries = 0;
        while (static_cast<int>(nonLevelColliders()) < total && ++tries < 100000) {
            Vec3 p(x(random), y(random), z(random));
            bool clear = true;
            for (size_t i = 0; i + 1 < route_.size() && clear; ++i) {
                Vec3 a = route_[i], b = route_[i + 1];
                Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
                float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(ap, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0;
                clear = glm::length(ap - ab * t) > 1.0f;
            }
            if (!clear) continue;
            engine::SceneObject* o = world.createObject("Prop" + std::to_string(tries), props);
            o->setPosition(p);
            o->setRotation(engine::angleAxis(turn(random), Vec3(0, 1, 0)));
            o->setLocalScale(Vec3(size(random), size(random), size(random)));
            o->addComponent<engine::BoxCollider>();
        }
        settle(1);
    }

    runtime::GameHost* host_() const { return &const_cast<runtime::FreshGame&>(game_).host(); }

    runtime::FreshGame game_{"vormel-crowd-bench"};
    app::SceneView view_;
    app::NavGrid grid_, fine_;
    engine::SceneObject* player_ = nullptr;
    engine::FirstPersonController* walker_ = nullptr;
    engine::TouchControls* controls_ = nullptr;
    std::vector<Enemy> enemies_;
    std::vector<Vec3> waypoints_, route_, trail_;
    size_t next_ = 0;
    float best_ = 1e9f;
    int sinceBest_ = 0;
    long frames_ = 0, skips_ = 0;
    bool ok_ = false;
};

void report(benchmark::State& state, WalkRun& run, long resets) {
    state.counters["resets"] = static_cast<double>(resets);
    state.counters["skipped_corners"] = static_cast<double>(run.skips());
    state.counters["colliders"] = static_cast<double>(run.nonLevelColliders());
    state.counters["playing"] = run.playing() ? 1 : 0;
}

// Patrolling enemies that come within 4 m go to the far side of the house.
void sendCloseEnemiesAway(WalkRun& run, Clock& clock, long& resets) {
    for (const Enemy& e : run.enemies())
        if (flat(e.object->position(), run.player().position()) < 4) {
            clock.pause();
            run.sendAway(e);
            ++resets;
            clock.resume();
        }
}

void BM_ChaseFrame(benchmark::State& state) {
    WalkRun run(1, 0);
    if (!run.ok()) return state.SkipWithError("the gameplay scene did not reach play");
    const Enemy& vormel = run.enemies().front();
    Clock clock(state);
    long resets = 0, chasing = 0;
    for (int i = 0; i < 120; ++i) run.frame();  // a trail to start from
    clock.start();
    for (auto _ : state) {
        run.frame();
        if (run.killed()) return state.SkipWithError("Vormel came within reach of the player");
        float d = flat(vormel.object->position(), run.player().position());
        if (d < 2.5f || d > 4) {
            clock.pause();
            Vec3 at;
            if (run.behind(at))
                vormel.agent->warp(at);
            else
                run.sendAway(vormel);
            vormel.object->lookAt(run.player().position());
            vormel.sight->VormelAlertPosition(run.player().position());
            ++resets;
            clock.resume();
        } else {
            ++chasing;
        }
    }
    clock.stop();
    report(state, run, resets);
    state.counters["chasing"] = state.iterations() ? static_cast<double>(chasing) / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(BM_ChaseFrame)->Apply(fixedFrames)->Unit(benchmark::kMicrosecond);

// The walk with `enemies` patrolling in a house with `props` loose colliders added.
void walkFrames(benchmark::State& state, int enemies, int props) {
    WalkRun run(enemies, props);
    if (!run.ok()) return state.SkipWithError("the gameplay scene did not reach play");
    Clock clock(state);
    long resets = 0;
    clock.start();
    for (auto _ : state) {
        run.frame();
        if (run.killed()) return state.SkipWithError("an enemy came within reach of the player");
        sendCloseEnemiesAway(run, clock, resets);
    }
    clock.stop();
    report(state, run, resets);
}

void BM_EnemiesFrame(benchmark::State& state) { walkFrames(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_EnemiesFrame)->Apply(fixedFrames)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_PropsFrame(benchmark::State& state) { walkFrames(state, 1, static_cast<int>(state.range(0))); }
BENCHMARK(BM_PropsFrame)->Apply(fixedFrames)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
