// Game time: scaled and unscaled, frame and fixed step.
//
// The frame time is the real frame time capped at 0.3333 s, times the time scale; it is
// 0 while the scale is 0 and reads 0.02 inside fixed steps. A change of the time scale
// takes effect from the next frame. Game time is read once per frame; the
// runtime's world advances it.
#pragma once

#include <cstdint>

namespace runtime {
struct CoreAccess;
}

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;      // seconds per physics step
    static constexpr float kMaximumDeltaTime = 0.3333f;  // cap on one frame's time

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
