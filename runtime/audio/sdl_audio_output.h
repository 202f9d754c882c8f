// The audio output to the sound card: one SDL2 audio device (stereo float), whose callback
// runs the mixer over the playing sources' clips; the game thread only posts starts, stops
// and, once a frame, each playing source's gains (its volume, its distance and side from
// the listener) and the global volume and pause. When no device opens (no sound card, a driver that does not
// exist) it falls back to SDL's "dummy" driver, so start-up never fails. It draws nothing
// and knows nothing of the game.
// Depends on: SDL2 audio, the shared audio output and the mixer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/audio/audio_output.h"

namespace runtime {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(engine::Context& context, std::string folder);
    ~SdlAudioOutput() override;

    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...) and the device's rate.
    const std::string& driver() const { return driver_; }
    int rate() const { return bank_.rate(); }
    bool open() const { return device_ != 0; }

    // Records what the callback produces next, `frames` stereo frames (left, right
    // interleaved); `captured` holds them once `captureDone`.
    void startCapture(int frames);
    bool captureDone() const { return captureDone_.load(); }
    std::vector<float> captured() const;

protected:
    void startVoice(engine::AudioSource& source, std::shared_ptr<const Clip> clip, float volumeScale, bool loop,
                    bool oneShot) override;
    void stopVoices(engine::AudioSource& source) override;
    void stopAllVoices() override;
    void updateVoices(const Listener& listener) override;

private:
    static void callback(void* self, uint8_t* stream, int bytes);
    bool openDevice();
    StereoGains gainsOf(const engine::AudioSource& source, const Listener& listener) const;

    struct Playing {
        Mixer::SourceId id;
        StereoGains gains;
    };
    Mixer mixer_;
    uint32_t device_ = 0;
    std::string driver_;
    bool subsystem_ = false;
    std::unordered_map<engine::AudioSource*, Playing> playing_;  // sources with voices
    Mixer::SourceId nextId_ = 1;
    float volume_ = -1;
    bool paused_ = false;

    mutable std::mutex captureLock_;
    std::vector<float> capture_;
    size_t captureWanted_ = 0;  // samples
    std::atomic<bool> capturing_{false}, captureDone_{false};
};

}  // namespace runtime
