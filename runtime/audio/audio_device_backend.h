// The audio device's runtime side: what the audio source component (audio_source.cpp)
// calls to start and stop its sounds. The game sees engine/audio_source.h; the audio
// output (and the scenario's sound recorder in front of it) derive from this, and the
// source reaches it with `AudioDeviceBackend::of(*audioDevice())`.
// Depends on: the engine's audio API.
#pragma once

#include <string>

#include "engine/audio_source.h"

namespace runtime {

class AudioDeviceBackend : public engine::AudioDevice {
public:
    // The audio device of a running game is always an AudioDeviceBackend: for the
    // runtime's code that is handed the game's side of it.
    static AudioDeviceBackend& of(engine::AudioDevice& device) { return static_cast<AudioDeviceBackend&>(device); }

    // Starts a clip on a source (the device mixes it in the window build), at the source's
    // `volume` as it goes (times `volumeScale`). The source's own clip (`oneShot` false)
    // replaces the one it played before; one-shots sound over it.
    virtual void play(engine::AudioSource& source, const std::string& clip, float volumeScale, bool loop, bool oneShot) = 0;
    virtual void stop(engine::AudioSource& source) = 0;
};

}  // namespace runtime
