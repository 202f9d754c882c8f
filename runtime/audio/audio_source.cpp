// The audio source component and its registration.
#include "engine/audio_source.h"

#include <algorithm>
#include <limits>

#include "runtime/audio/audio_device_backend.h"

namespace engine {

using runtime::AudioDeviceBackend;

// Decides whether a source may sound and keeps track of how long it will. Play() and PlayOneShot()
// ask the device for the clip's length, set playingUntil_ on the device's clock and then start the
// sound. isPlaying() only compares that time with the clock and never asks the device about its
// voices.
void AudioSource::Play() {
    AudioDevice* d = audioDevice();
    if (!d || clip.empty() || !isActiveAndEnabled()) return;
    float length = d->clipLength(clip.name);
    // A negative length means there is no usable clip; returning here leaves an earlier sound and
    // its end time untouched.
    if (length < 0) return;
    looping_ = loop;
    playingUntil_ = loop ? std::numeric_limits<double>::infinity() : d->clock() + length;
    AudioDeviceBackend::of(*d).play(*this, clip.name, 1, loop, false);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    AudioDevice* d = audioDevice();
    if (!d || c.empty() || !isActiveAndEnabled()) return;
    float length = d->clipLength(c.name);
    if (length < 0) return;
    // The later end wins: at clock 10, a 2 second one-shot leaves an end time of 15, or a loop's
    // infinity, as it is.
    playingUntil_ = std::max(playingUntil_, d->clock() + length);
    AudioDeviceBackend::of(*d).play(*this, c.name, volumeScale, false, true);
}

void AudioSource::Stop() {
    playingUntil_ = 0;
    looping_ = false;
    if (AudioDevice* d = audioDevice()) AudioDeviceBackend::of(*d).stop(*this);
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = audioDevice();
    return d && isActiveAndEnabled() && d->clock() < playingUntil_;
}

void AudioSource::onEnable() {
    if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

}  // namespace engine

using engine::AudioSource;

VORMEL_REGISTER_AS(engine::AudioSource, AudioSource) {
    type.field("clip", &AudioSource::clip);
    type.field("volume", &AudioSource::volume);
    type.field("loop", &AudioSource::loop);
    type.field("playOnAwake", &AudioSource::playOnAwake);
    type.field("spatial", &AudioSource::spatial);
    type.field("minDistance", &AudioSource::minDistance);
    type.field("maxDistance", &AudioSource::maxDistance);
    type.method("Play", &AudioSource::Play);
    type.method("Stop", &AudioSource::Stop);
}
