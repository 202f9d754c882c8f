// The automatic render scale driven by frame times of a model frame whose cost grows with
// the pixels drawn (a fixed part plus a part times the scale's square), one frame after
// another as the window would run them.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/render/render_scale.h"

namespace {

struct Cost {
    double fixedMs, pixelMs;  // at full scale
    double at(float scale) const { return fixedMs + pixelMs * scale * scale; }
};

constexpr double kBudget = 1000.0 / 60;

// Runs `seconds` of frames; returns the earliest time after which the scale never changed.
double run(runtime::RenderScaleGovernor& g, const Cost& cost, double seconds) {
    double t = 0, settled = 0;
    float last = g.scale();
    while (t < seconds) {
        double ms = cost.at(g.scale());
        double frame = std::max(ms, kBudget) / 1000;  // a frame lasts at least its budget (vsync)
        g.update(ms, frame, kBudget);
        t += frame;
        if (g.scale() != last) settled = t;
        last = g.scale();
    }
    return settled;
}

TEST(RenderScaleGovernor, SettlesWithinASecondWhenExpensiveAndRecoversWhenCheap) {
    struct Case {
        const char* what;
        Cost cost;
        float lo, hi;  // where it must settle
    } cases[] = {
        {"far too slow: the floor", {4, 60}, 0.5f, 0.5f},
        {"a little slow: in between, within the budget", {3, 18}, 0.6f, 0.85f},
        {"fast: full resolution", {2, 8}, 1, 1},
    };
    for (const Case& c : cases) {
        runtime::RenderScaleGovernor g;
        double settled = run(g, c.cost, 4);
        EXPECT_LE(settled, 1.0) << c.what;
        EXPECT_GE(g.scale(), c.lo) << c.what;
        EXPECT_LE(g.scale(), c.hi) << c.what;
        if (g.scale() > runtime::RenderScaleGovernor::kFloor) {
            EXPECT_LE(c.cost.at(g.scale()), kBudget * 1.05) << c.what << " " << g.scale();
        }
        // Cheap again: back to full resolution within two seconds, and it stays.
        double back = run(g, {2, 6}, 5);
        EXPECT_LE(back, 2.0) << c.what;
        EXPECT_EQ(g.scale(), 1.0f) << c.what;
    }
}

TEST(RenderScaleGovernor, IgnoresNonsenseAndCountsAStallAsOneFrame) {
    runtime::RenderScaleGovernor g;
    for (double bad : {-1.0, std::nan("")}) EXPECT_EQ(g.update(bad, 0.016, kBudget), 1.0f);
    EXPECT_EQ(g.update(40, 0, kBudget), 1.0f);
    // One frame of ten seconds (a load) is not ten seconds of misses.
    g.update(10000, 10, kBudget);
    EXPECT_GE(g.scale(), 0.5f);
    run(g, {2, 6}, 3);
    EXPECT_EQ(g.scale(), 1.0f);
}

}  // namespace
