// The mixer filling one 1024-frame stereo buffer (21 ms at 48 kHz, what the audio callback
// asks for) with N looping voices, their gains changing every other buffer as a moving
// listener's would.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/audio/mixer.h"

static void BM_MixBuffer(benchmark::State& state) {
    auto clip = std::make_shared<runtime::Clip>();
    clip->channels = 2;
    clip->frames = 48000 * 8;
    clip->samples.assign(static_cast<size_t>(clip->frames) * 2, 0.1f);
    const int voices = static_cast<int>(state.range(0));
    runtime::Mixer mixer;
    for (int v = 0; v < voices; ++v) mixer.start(v + 1, clip, 0.5f, true, true, {0.7f, 0.3f});
    std::vector<float> out(2 * 1024);
    int n = 0;
    for (auto _ : state) {
        if (++n % 2 == 0)
            for (int v = 0; v < voices; ++v) mixer.setGains(v + 1, {0.6f + 0.1f * (n % 4), 0.4f});
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);
