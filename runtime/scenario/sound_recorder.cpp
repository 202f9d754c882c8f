// Notes every sound started on a source, in front of the game's audio output. See
// sound_recorder.h.
#include "runtime/scenario/sound_recorder.h"

#include "engine/object.h"

namespace runtime {

SoundRecorder::SoundRecorder(engine::Context& context)
    : context_(context), inner_(context.audioDevice ? &AudioDeviceBackend::of(*context.audioDevice) : nullptr) {
    if (inner_) context_.audioDevice = this;
}

SoundRecorder::~SoundRecorder() {
    if (context_.audioDevice == this) context_.audioDevice = inner_;
}

void SoundRecorder::play(engine::AudioSource& source, const std::string& clip, float volume, bool loop, bool oneShot) {
    started_.push_back(Started{source.sceneObject().path(), clip, oneShot});
    if (inner_) inner_->play(source, clip, volume, loop, oneShot);
}

}  // namespace runtime
