// The engine core's hot paths: the frame step per component, a sequence's resume, and
// building a scene from JSON text. Goals: <= 50 ns per component per frame, <= 100 ns
// per resume, <= 10 ms for a 1,000-object scene.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/context.h"
#include "engine/reflect.h"
#include "runtime/core/world_core.h"

namespace {

class BenchTick : public engine::Component {
public:
    int ticks = 0;
    float speed = 1;
    engine::Vec3 offset{0, 0, 0};
    std::string label;
    void update() override { ++ticks; }
};

engine::Sequence spin(int* resumes) {
    for (;;) {
        ++*resumes;
        co_await engine::nextFrame();
    }
}

constexpr int kCount = 1000;
constexpr float kFrame = 1.0f / 60;

// Per component per frame, frame loop included (fixed steps at 60 frames a second).
void BM_FrameStepPerComponent(benchmark::State& state) {
    engine::Context ctx;
    runtime::WorldCore world(ctx);
    for (int i = 0; i < kCount; ++i) world.createObject(std::to_string(i))->addComponent<BenchTick>();
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
    state.counters["per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStepPerComponent)->Unit(benchmark::kMicrosecond);

// 1,000 sequences each awaiting the next frame in a loop; the counter is per resume.
void BM_SequenceResume(benchmark::State& state) {
    engine::Context ctx;
    runtime::WorldCore world(ctx);
    auto* owner = world.createObject("Owner")->addComponent<BenchTick>();
    int resumes = 0;
    for (int i = 0; i < kCount; ++i) owner->startSequence(spin(&resumes));
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
    state.counters["per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (world.liveSequenceCount() != kCount) state.SkipWithError("sequences ended");
}
BENCHMARK(BM_SequenceResume)->Unit(benchmark::kMicrosecond);

std::string thousandObjectScene() {
    std::ostringstream s;
    s << R"({"objects":[)";
    for (int i = 0; i < kCount; ++i) {
        s << (i ? "," : "") << R"({"name":"Object)" << i << R"(","tag":"Untagged","position":[)" << i
          << R"(,0,1.5],"rotation":[0,)" << i % 360 << R"(,0],"components":[{"type":"BenchTick","speed":2.5,)"
          << R"("offset":[1,2,3],"label":"L)" << i << R"("}]})";
    }
    s << "]}";
    return s.str();
}

// Loading replaces the previous copy of the scene each time, so an unload is included.
void BM_LoadThousandObjectScene(benchmark::State& state) {
    engine::Context ctx;
    runtime::WorldCore world(ctx);
    std::string text = thousandObjectScene();
    for (auto _ : state)
        if (!world.loadSceneTextNow("Bench", text)) state.SkipWithError("the scene did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

VORMEL_REGISTER(BenchTick) {
    type.field("speed", &BenchTick::speed);
    type.field("offset", &BenchTick::offset);
    type.field("label", &BenchTick::label);
}
