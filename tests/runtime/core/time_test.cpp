// Game time: scaled and unscaled frame time, its cap, fixed steps, time scale changes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/context.h"
#include "engine/world.h"
#include "tests/runtime/core/probe.h"

namespace {

struct FrameTimeCase {
    float timeScale;
    float realSeconds;
    float deltaTime;  // what the frame step reads
};

class FrameTime : public EngineTest, public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(FrameTime, IsScaledAndCappedWhileUnscaledTimeIsSeparate) {
    const FrameTimeCase& c = GetParam();
    load(probeScene({"A"}));
    ctx.time.setTimeScale(c.timeScale);
    // Starts at -1 so that a frame step that never ran can't pass for the expected 0 of a stopped
    // game.
    float delta = -1, unscaled = -1;
    probe("A").onUpdate = [&](Probe& a) {
        delta = a.time().deltaTime();
        unscaled = a.time().unscaledDeltaTime();
    };
    world.frame(c.realSeconds);
    EXPECT_FLOAT_EQ(delta, c.deltaTime);
    EXPECT_FLOAT_EQ(unscaled, c.realSeconds);
    // Only one frame has run, so the totals equal that frame's times. The unscaled one keeps the
    // full real time, even where the frame step was capped.
    EXPECT_DOUBLE_EQ(ctx.time.unscaledTime(), c.realSeconds);
    EXPECT_NEAR(ctx.time.time(), c.deltaTime, 1e-7);
    for (float d : probe("A").fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);  // inside fixed steps, whatever the scale
}

// The cap of 0.1 s applies before the scale: 2 s at half speed becomes 0.1 and then 0.05. Scaling
// first would give 1 s, capped to 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, FrameTime,
                         ::testing::Values(FrameTimeCase{1, 0.02f, 0.02f},    //
                                           FrameTimeCase{1, 0.1f, 0.1f},      // five fixed steps
                                           FrameTimeCase{0.5f, 0.1f, 0.05f},  //
                                           FrameTimeCase{0, 0.05f, 0},        // stopped
                                           FrameTimeCase{1, 2.0f, 0.1f},      // capped
                                           FrameTimeCase{1, 0.25f, 0.1f},     // a hitch of a quarter second
                                           FrameTimeCase{0.5f, 2.0f, 0.05f},  // capped, then scaled
                                           FrameTimeCase{1, 0, 0}),
                         [](const auto& info) {
                             // "Real100000usAtScale50": the case, in whole numbers.
                             const FrameTimeCase& c = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // fractions are turned into whole microseconds and percents. Rounding
                             // keeps a float just below a whole number from losing one.
                             return "Real" + std::to_string(std::lround(c.realSeconds * 1e6f)) + "usAtScale" +
                                    std::to_string(std::lround(c.timeScale * 100));
                         });

using TimeRules = EngineTest;

TEST_F(TimeRules, TimeScaleChangeTakesEffectFromTheNextFrame) {
    load(probeScene({"A"}));
    frames(3, 0.1f);
    Probe& a = probe("A");
    std::vector<float> deltas;
    a.onUpdate = [&](Probe& p) {
        deltas.push_back(p.time().deltaTime());
        // Three frames have run before the callback is set, so the fifth update is the second of
        // the two frames below.
        if (p.updates == 5) {
            p.time().setTimeScale(0);
            deltas.push_back(p.time().deltaTime());  // unchanged in this frame
        }
    };
    a.fixedSteps = 0;
    frames(2, 0.1f);  // the change happens in the second of these
    // Each frame of 0.1 s holds five fixed steps of 0.02 s, so two frames make 10.
    EXPECT_EQ(a.fixedSteps, 10);
    double frozen = ctx.time.time();
    frames(3, 0.1f);
    EXPECT_EQ(a.fixedSteps, 10);  // none from the next frame on
    EXPECT_EQ(ctx.time.time(), frozen);
    // One read in frame 4, two in frame 5 around the change, then one in each of the three frozen
    // frames.
    EXPECT_EQ(deltas, (std::vector<float>{0.1f, 0.1f, 0.1f, 0, 0, 0}));
    ctx.time.setTimeScale(1);
    frames(1, 0.1f);
    // The scale was set back between frames, so the very next frame already runs its five steps.
    EXPECT_EQ(a.fixedSteps, 15);
}

TEST_F(TimeRules, GameTimeIsReadOncePerFrame) {
    load(probeScene({"A"}));
    std::vector<double> reads;
    probe("A").onUpdate = [&](Probe& p) { reads.push_back(p.time().time()); };
    probe("A").onLate = [&](Probe& p) { reads.push_back(p.time().time()); };
    frames(3, 0.05f);
    // Two reads in each of three frames; the loop below takes them in pairs, so a missing one must
    // end the test here.
    ASSERT_EQ(reads.size(), 6u);
    for (size_t i = 0; i < reads.size(); i += 2) {
        EXPECT_EQ(reads[i], reads[i + 1]);
        // The integer division gives both reads of a pair the same frame number: i = 4 is frame 3,
        // at 0.15 s.
        EXPECT_NEAR(reads[i], 0.05 * (i / 2 + 1), 1e-6);
    }
}

}  // namespace
