// Timing without sound. See null_audio_output.h.
#include "runtime/audio/null_audio_output.h"

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"
#include "runtime/audio/wav_file.h"

namespace runtime {

// Answers clip lengths from the WAV headers and keeps a running clock, with nothing heard. play
// only records the source's path and the clip name, and endOfFrame moves the clock on by unscaled
// time, so slow motion does not stretch it; it stands still only while audio is paused.
NullAudioOutput::NullAudioOutput(engine::Context& context, std::string folder)
    : context_(context), folder_(std::move(folder)) {}

float NullAudioOutput::clipLength(const std::string& name) {
    if (auto it = lengths_.find(name); it != lengths_.end()) return it->second;
    float seconds = -1;
    std::string error;
    if (!wavLength(folder_ + "/" + name + ".wav", seconds, error)) {
        context_.log.error("Audio clip '" + name + "': " + error);
        seconds = -1;
    }
    // A failure is stored too, as -1, so a bad clip is read and logged once and not at each
    // request.
    lengths_[name] = seconds;
    return seconds;
}

void NullAudioOutput::play(engine::AudioSource& source, const std::string& clip, float) {
    played_.push_back(source.sceneObject().path() + ": " + clip);
}

void NullAudioOutput::stop(engine::AudioSource&) {}

void NullAudioOutput::endOfFrame() {
    if (!context_.audio || !context_.audio->paused()) clock_ += context_.time.unscaledDeltaTime();
}

}  // namespace runtime
