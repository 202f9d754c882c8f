// The automatic render scale: the 3D view's resolution, as a fraction of the window's,
// lowered when frames miss their budget for a while and raised again when there is room.
// It is fed the time each frame kept the machine busy (not the time spent waiting for the
// display) and the frame's length; it knows nothing of GL or clocks, so a test can drive it
// with any frame times.
//
// Misses are judged on a smoothed frame time (about 0.15 s of memory). A step down aims at
// the budget as if the frame's cost were all pixels (the scale's square), a step at most
// every 0.2 s; a step up (at most 0.25, as far as the larger view looks to fit under the
// budget with room to spare) comes after 0.4 s in which it would have fitted.
// Depends on nothing but the standard library.
#pragma once

namespace runtime {

class RenderScaleGovernor {
public:
    static constexpr float kFloor = 0.5f;
    static constexpr float kCeiling = 1.0f;

    // A frame that took `busyMs` of work and lasted `frameSeconds`, against a budget of
    // `budgetMs` a frame. Returns the scale for the next frame.
    float update(double busyMs, double frameSeconds, double budgetMs);
    float scale() const { return scale_; }
    // Back to full resolution with no history (a new scene, the setting switched on).
    void reset();

private:
    float scale_ = kCeiling;
    double smoothed_ = -1;    // ms; below zero before the first frame
    double sinceChange_ = 0;  // seconds
    double roomFor_ = 0;      // seconds in which a step up would have fitted
};

}  // namespace runtime
