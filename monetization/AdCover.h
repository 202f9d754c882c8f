// Game time and sound under an ad that covers the screen: stopped while it shows and put
// back as they were when it goes (running, unless the game was paused or ended under it).
// The ad listeners keep one each; the facade's video handlers stop both for an ad whose
// finished event sets them running again itself.
#pragma once

namespace engine {
class Audio;
class Time;
}  // namespace engine

class AdCover {
public:
    // Stops game time and pauses the sound; the first stop of a cover remembers how they
    // were, so an ad that reports itself twice still restores the state from before it.
    void stop(engine::Time& time, engine::Audio& audio);
    // Puts time and sound back as they were before the first stop; nothing when not stopped.
    void restore(engine::Time& time, engine::Audio& audio);
    bool stopped() const { return stopped_; }

    // Stops both, remembering nothing: for an ad whose own end sets them running.
    static void stopUntilItEnds(engine::Time& time, engine::Audio& audio);

private:
    bool stopped_ = false;
    float timeScaleBefore_ = 1;
    bool pausedBefore_ = false;
};
