/*
 * Saves the time scale and sound pause on the first stop and hands them back on restore, with
 * stopped_ marking whether saved values are held.
 */
#include "monetization/AdCover.h"

#include "engine/audio.h"
#include "engine/time.h"

void AdCover::stop(engine::Time& time, engine::Audio& audio) {
    // Without this test a second stop would save scale 0, and restore would leave the game frozen.
    if (!stopped_) {
        stopped_ = true;
        timeScaleBefore_ = time.timeScale();
        pausedBefore_ = audio.paused();
    }
    stopUntilItEnds(time, audio);
}

void AdCover::restore(engine::Time& time, engine::Audio& audio) {
    if (!stopped_) return;
    time.setTimeScale(timeScaleBefore_);
    audio.setPaused(pausedBefore_);
    stopped_ = false;
}

void AdCover::stopUntilItEnds(engine::Time& time, engine::Audio& audio) {
    time.setTimeScale(0);
    audio.setPaused(true);
}
