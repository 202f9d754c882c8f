// The audio output without a sound card: clips are found and measured by the shared clip
// bank, playback is timed against the real clock while audio is not paused, captions show
// as in a window, and nothing is heard. Headless runs and tests use it; the window build
// mixes the same sources to SDL2 (sdl_audio_output.h).
// Depends on: the shared audio output.
#pragma once

#include "runtime/audio/audio_output.h"

namespace runtime {

class NullAudioOutput : public AudioOutput {
public:
    NullAudioOutput(engine::Context& context, std::string folder) : AudioOutput(context, std::move(folder)) {}
};

}  // namespace runtime
