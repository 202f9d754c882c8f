// The shared part of the audio outputs. See audio_output.h.
#include "runtime/audio/audio_output.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/time.h"

namespace runtime {

// Turns a request to play into a caption and a voice: the bank finds the clip, the captions get it
// with the listener of that moment, and the startVoice hook takes it from there. Once a frame the
// clock and the captions advance by unscaled time, then the caption sides and the voices are
// refreshed from a single reading of the listener.
AudioOutput::AudioOutput(engine::Context& context, std::string folder) : context_(context), bank_(context.log, folder) {
    for (const std::string& problem : captions_.loadTable(folder)) context_.log.error("captions: " + problem);
}

float AudioOutput::clipLength(const std::string& name) {
    auto clip = bank_.find(name);
    return clip ? clip->seconds : -1;
}

void AudioOutput::play(engine::AudioSource& source, const std::string& name, float volumeScale, bool loop, bool oneShot) {
    auto clip = bank_.find(name);
    if (!clip) return;
    if (recordPlayed_) played_.push_back(source.sceneObject().path() + ": " + name);
    Listener l = listener();
    captions_.clipStarted(name, clip->seconds, source.spatial, source.sceneObject().position(), l.present, l.position, l.forward);
    // Last, because the move empties `clip` and the caption above still reads its length.
    startVoice(source, std::move(clip), volumeScale, loop, oneShot);
}

void AudioOutput::stop(engine::AudioSource& source) { stopVoices(source); }

Listener AudioOutput::listener() const {
    Listener l;
    if (!context_.world) return l;
    if (engine::Camera* cam = engine::Camera::main(*context_.world)) {
        const engine::SceneObject& o = cam->sceneObject();
        l.present = true;
        l.position = o.position();
        l.right = o.right();
        l.forward = o.forward();
    }
    return l;
}

float AudioOutput::globalVolume() const {
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float v = context_.audio ? context_.audio->volume() : 1;
    // Only the two settings are clamped to 0..1; without an audio object its factor is 1. A master
    // of 0.5 and effects of 0.5 then give 0.25.
    return v * unit(context_.settings.masterVolume) * unit(context_.settings.effectsVolume);
}

void AudioOutput::endOfFrame() {
    // A pause holds the clock and the caption countdown together, while the sides and voices below
    // are still refreshed.
    if (!context_.audio || !context_.audio->paused()) {
        float dt = context_.time.unscaledDeltaTime();
        clock_ += dt;
        captions_.advance(dt);
    }
    Listener l = listener();
    captions_.follow(l.present, l.position, l.forward);  // the sides as the listener stands now
    updateVoices(l);
}

void AudioOutput::sceneUnloading() {
    stopAllVoices();
    captions_.clear();
}

}  // namespace runtime
