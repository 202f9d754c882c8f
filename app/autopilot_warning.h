// How much warning the player gets: for each day of an autopilot game, the time from the
// first moment Vormel could be heard (a step of it, or its breath, reaching the listener
// at a tenth of full loudness or more, as the mixer would weigh it by distance) to its
// first laugh on seeing the player. Told in the story as one line per day that has a laugh:
//   "first laugh; warning 3.4 s (heard: steps at 14.2 m)"
// with a warning of 0.0 s when the laugh came before any sound of it was heard.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class World;
}

namespace app {

class Story;

class WarningWatch {
public:
    static constexpr float kAudible = 0.1f;  // gain at the listener (1 is full loudness)

    // A new day: nothing heard, no laugh yet.
    void newDay();
    // After each frame: looks at the clips started in it and at Vormel's breath.
    void afterFrame(engine::World& world, double gameTime, Story& story);

    // The last day's figure, negative while there is none.
    double lastWarning() const { return lastWarning_; }
    // Whether Vormel has laughed this day.
    bool laughed() const { return laughed_; }

private:
    size_t seen_ = 0;        // the audio output's clips already looked at
    double heardAt_ = -1;    // game time of the first sound heard this day
    std::string heardWhat_;  // what it was, and how far
    bool laughed_ = false;
    double lastWarning_ = -1;
};

}  // namespace app
