// Game time: scaled and unscaled, frame and fixed step.
//
// The frame time is the real frame time capped at kMaximumDeltaTime, times the time
// scale; it is 0 while the scale is 0 and reads 0.02 inside fixed steps. The unscaled
// frame time is the real one, uncapped. A change of the time scale takes effect from the
// next frame. Game time is read once per frame; the runtime's world advances it. This is
// the one cap on frame time: hosts hand the world the real time between frames.
#pragma once

#include <cstdint>

namespace runtime {
struct CoreAccess;
}

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // seconds per physics step
    // The cap on one frame's game time. A longer frame is a hitch (a scene load, a window
    // dragged, a page back from the background, a slow machine's stall): played whole it
    // would run more fixed steps, which makes the next frame slower still, and move the
    // player and Vormel further in one frame than their steps and checks are built for.
    // At 0.1 s a frame runs at most five physics steps; it is the value the game has
    // always played with in the window.
    static constexpr float kMaximumDeltaTime = 0.1f;

    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    // Seconds of scaled game time since the start, as of this frame.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    // The world's frame loop drives the clock (runtime/core/core_access.h).
    friend struct runtime::CoreAccess;
    void beginFrame(float realDeltaSeconds);
    // True while another fixed step is due this frame; advances fixed time by one step.
    bool nextFixedStep();
    void setInFixedStep(bool v) { inFixedStep_ = v; }
    void endFrame() { ++frameCount_; }

    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
