// The SDL2 sound device and its mixing callback. See sdl_audio_output.h.
#include "runtime/audio/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"

namespace runtime {

namespace {
constexpr int kRate = 48000;         // asked for; the device may give another
constexpr int kBufferFrames = 1024;  // about 21 ms at 48 kHz
}  // namespace

SdlAudioOutput::SdlAudioOutput(engine::Context& context, std::string folder) : AudioOutput(context, std::move(folder)) {
    // The mix is made at one rate whatever the device takes (SDL converts), so that clips
    // can be decoded before the device is open; a mono clip stays mono (the mixer puts it
    // on both sides), at half the memory.
    bank_.setOutputFormat(kRate, 0);
    mixer_.setSampleRate(kRate);
#ifdef __EMSCRIPTEN__
    // No threads in the page, and nothing to search for: the browser's audio context
    // opens at once (and starts sounding on the player's first touch).
    searchStarted_ = true;
    searchDevices();
    searched_ = true;
    reportDevice();
#endif
}

SdlAudioOutput::~SdlAudioOutput() {
    joinOpener();
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::endOfFrame() {
    AudioOutput::endOfFrame();
    // The device search (which can take a tenth of a second on a desktop) starts once the
    // first frame has been stepped and runs beside its drawing; the sounds started before
    // the device opens wait in the mixer's queue and sound from their start once it does.
#ifndef __EMSCRIPTEN__
    if (!searchStarted_) {
        searchStarted_ = true;
        // An SDL thread, which lets go of SDL's own per-thread state (its error text) when it ends.
        opener_ = SDL_CreateThread(
            [](void* self) {
                static_cast<SdlAudioOutput*>(self)->searchDevices();
                static_cast<SdlAudioOutput*>(self)->searched_ = true;
                return 0;
            },
            "sound device", this);
        if (!opener_) {  // no thread to be had: search here
            searchDevices();
            searched_ = true;
        }
    }
#endif
    if (searched_ && !reported_) {
        joinOpener();
        reportDevice();
    }
}

void SdlAudioOutput::joinOpener() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
}

bool SdlAudioOutput::waitForDevice() {
    if (!searchStarted_) {
        searchStarted_ = true;
        searchDevices();
        searched_ = true;
    }
    joinOpener();
    if (!reported_) reportDevice();
    return device_ != 0;
}

// On the opener's thread: the device asked for, else SDL's dummy driver.
void SdlAudioOutput::searchDevices() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_ && openDevice()) return;
    std::string reason = SDL_GetError();
    // No device or no such driver: sound goes to SDL's dummy driver, which plays nothing
    // but runs the callback in real time like a card.
    if (subsystem_) {
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") != 0) reason += "; " + std::string(SDL_GetError());
    } else {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (subsystem_ && openDevice()) {
        problem_ = "Audio: no sound device (" + reason + "); using SDL's dummy driver, nothing is heard";
        return;
    }
    problem_ = "Audio: no sound device, not even SDL's dummy driver (" + reason + "; " + SDL_GetError() + "); nothing is heard";
    problemIsError_ = true;
}

// On the game's thread, once the search is over: what it found, in the log.
void SdlAudioOutput::reportDevice() {
    reported_ = true;
    if (problem_.empty()) return;
    if (problemIsError_)
        context_.log.error(problem_);
    else
        context_.log.warning(problem_);
}

bool SdlAudioOutput::openDevice() {
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    // Float stereo at 48 kHz always: SDL converts when the card wants otherwise.
    uint32_t device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!device) return false;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // A stereo float frame is 2 * 4 = 8 bytes, so 8192 bytes are 1024 frames.
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    self->mixer_.mix(out, frames);
    // Tested before locking, so that buffers outside a capture do not wait for captureLock_.
    if (self->capturing_.load()) {
        std::lock_guard<std::mutex> hold(self->captureLock_);
        size_t want = self->captureWanted_ - self->capture_.size();
        // Takes only what is missing: a capture of 1500 frames wants 3000 samples, so with buffers
        // of 1024 frames the first adds 2048 and the second 952.
        size_t n = std::min(want, static_cast<size_t>(2 * frames));
        self->capture_.insert(self->capture_.end(), out, out + n);
        if (self->capture_.size() >= self->captureWanted_) {
            self->capturing_ = false;
            self->captureDone_ = true;
        }
    }
}

void SdlAudioOutput::startCapture(int frames) {
    std::lock_guard<std::mutex> hold(captureLock_);
    capture_.clear();
    captureWanted_ = 2 * static_cast<size_t>(std::max(frames, 0));
    // A request for no frames, or a negative number, is done at once, since no callback would ever
    // complete it.
    captureDone_ = captureWanted_ == 0;
    capturing_ = captureWanted_ > 0;
}

std::vector<float> SdlAudioOutput::captured() const {
    std::lock_guard<std::mutex> hold(captureLock_);
    return capture_;
}

// The source's volume as it is now, and where it is heard from.
StereoGains SdlAudioOutput::gainsOf(const engine::AudioSource& source, const Listener& listener) const {
    // The source's own volume travels inside the gains, so it can change while a voice plays:
    // volume 0.5 with spatial gains 0.8 and 0.4 gives 0.4 and 0.2.
    float volume = std::clamp(source.volume, 0.0f, 1.0f);
    StereoGains g;
    if (source.spatial) g = spatialGains(source.sceneObject().position(), listener, source.minDistance, source.maxDistance);
    return {g.left * volume, g.right * volume};
}

void SdlAudioOutput::startVoice(engine::AudioSource& source, std::shared_ptr<const Clip> clip, float volumeScale, bool loop,
                                bool oneShot) {
    // A source already listed keeps its id, so its main clip and its one-shots share it and one
    // stop ends them all. nextId_ moves on only when its value was used.
    auto [it, added] = playing_.try_emplace(&source, Playing{nextId_, {}});
    if (added) ++nextId_;
    it->second.gains = gainsOf(source, listener());
    mixer_.start(it->second.id, std::move(clip), volumeScale, loop, !oneShot, it->second.gains);
}

void SdlAudioOutput::stopVoices(engine::AudioSource& source) {
    auto it = playing_.find(&source);
    if (it == playing_.end()) return;
    mixer_.stop(it->second.id);
    playing_.erase(it);
}

void SdlAudioOutput::stopAllVoices() {
    mixer_.stopAll();
    playing_.clear();
}

void SdlAudioOutput::updateVoices(const Listener& listener) {
    float volume = globalVolume();
    bool paused = context_.audio && context_.audio->paused();
    // volume_ starts at -1, so the first update posts the master volume even when it is 0.
    if (std::fabs(volume - volume_) > 1e-4f || paused != paused_) {
        volume_ = volume;
        paused_ = paused;
        mixer_.setMaster(volume, paused);
    }
    for (auto it = playing_.begin(); it != playing_.end();) {
        engine::AudioSource& source = *it->first;
        if (!source.isPlaying()) {  // its voices have run out (a stop removes it at once)
            it = playing_.erase(it);
            continue;
        }
        StereoGains g = gainsOf(source, listener);
        // Compared with the gains last posted, not those of the last frame, so a slow drift adds
        // up until it passes 0.001 and is sent.
        if (std::fabs(g.left - it->second.gains.left) > 1e-3f || std::fabs(g.right - it->second.gains.right) > 1e-3f) {
            it->second.gains = g;
            mixer_.setGains(it->second.id, g);
        }
        ++it;
    }
}

}  // namespace runtime
