// The frame clock: scaled time, its cap, and the fixed physics steps.
#include "engine/time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float realDeltaSeconds) {
    unscaledDeltaTime_ = std::max(0.0f, realDeltaSeconds);
    unscaledTime_ += unscaledDeltaTime_;
    deltaTime_ = std::min(unscaledDeltaTime_, kMaximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
}

bool Time::nextFixedStep() {
    // A small tolerance keeps 5 steps in a 0.1 s frame despite rounding.
    if (fixedTime_ + kFixedDeltaTime > time_ + 1e-7) return false;
    fixedTime_ += kFixedDeltaTime;
    return true;
}

}  // namespace engine
