// The audio device without a sound card: clips are found and measured (their lengths
// come from their WAV files in the sounds folder), playback is timed against the real
// clock while audio is not paused, and nothing is heard. Headless runs and tests use it;
// the window build mixes the same sources to SDL2.
// Depends on: the engine API.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/world.h"

namespace runtime {

class NullAudioOutput : public engine::AudioDevice, public engine::FrameSystem {
public:
    NullAudioOutput(engine::Context& context, std::string folder);

    float clipLength(const std::string& name) override;
    void play(engine::AudioSource& source, const std::string& clip, float volume) override;
    void stop(engine::AudioSource& source) override;
    double clock() const override { return clock_; }
    void endOfFrame() override;

    // Every clip started, in order, as "path: clip" (for tests).
    const std::vector<std::string>& played() const { return played_; }

private:
    engine::Context& context_;
    std::string folder_;
    std::map<std::string, float> lengths_;
    std::vector<std::string> played_;
    double clock_ = 0;
};

}  // namespace runtime
