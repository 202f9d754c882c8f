// The automatic render scale's steps.
#include "runtime/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

constexpr double kMemorySeconds = 0.15;  // of the smoothed frame time
constexpr double kSettleSeconds = 0.2;   // between two steps: the new scale shows in the time
constexpr double kRoomSeconds = 0.4;     // of room before a step up
constexpr double kMiss = 1.05;           // over the budget by this much is a miss
constexpr double kTarget = 0.9;          // a step down aims this far under the budget
constexpr double kFit = 0.85;            // a step up must look to fit under this much of it
constexpr float kStepUp = 0.25f;         // the most a step up adds
constexpr float kGrain = 0.05f;          // scales are whole multiples of it

float grain(float s) { return std::round(s / kGrain) * kGrain; }

}  // namespace

void RenderScaleGovernor::reset() {
    scale_ = kCeiling;
    smoothed_ = -1;
    sinceChange_ = 0;
    roomFor_ = 0;
}

float RenderScaleGovernor::update(double busyMs, double frameSeconds, double budgetMs) {
    if (!(busyMs >= 0) || !(frameSeconds > 0) || !(budgetMs > 0)) return scale_;
    frameSeconds = std::min(frameSeconds, 0.5);  // a stall (loading, a breakpoint) counts as one long frame
    double a = 1 - std::exp(-frameSeconds / kMemorySeconds);
    smoothed_ = smoothed_ < 0 ? busyMs : smoothed_ + a * (busyMs - smoothed_);
    sinceChange_ += frameSeconds;
    if (sinceChange_ < kSettleSeconds) return scale_;
    if (smoothed_ > budgetMs * kMiss && scale_ > kFloor) {
        float want = scale_ * static_cast<float>(std::sqrt(budgetMs * kTarget / smoothed_));
        scale_ = std::clamp(grain(std::min(want, scale_ - kGrain)), kFloor, kCeiling);
        sinceChange_ = 0;
        roomFor_ = 0;
        return scale_;
    }
    // Up as far as the view looks to fit (pixels cost the scale's square), by a step at most.
    float fits =
        std::floor(scale_ * static_cast<float>(std::sqrt(budgetMs * kFit / std::max(smoothed_, 0.01))) / kGrain) * kGrain;
    float up = std::min({kCeiling, scale_ + kStepUp, fits});
    if (up > scale_ + kGrain / 2) {
        roomFor_ += frameSeconds;
        if (roomFor_ >= kRoomSeconds) {
            scale_ = grain(up);
            sinceChange_ = 0;
            roomFor_ = 0;
        }
    } else {
        roomFor_ = 0;
    }
    return scale_;
}

}  // namespace runtime
