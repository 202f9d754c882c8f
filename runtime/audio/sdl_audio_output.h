// The audio output to the sound card: one SDL2 audio device (stereo float), whose callback
// runs the mixer over the playing sources' clips; the game thread only posts starts, stops
// and, once a frame, each playing source's gains (its volume, its distance and side from
// the listener) and the global volume and pause. The device is searched for on a thread of
// its own once the first frame has been stepped (in the browser, at once), so that the
// search never holds up the first picture; sounds started before it opens are queued and
// heard from their start once it does. The mix is 48 kHz stereo float whatever the card
// takes (SDL converts). When no device opens (no sound card, a driver that does not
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

struct SDL_Thread;

namespace runtime {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(engine::Context& context, std::string folder);
    ~SdlAudioOutput() override;

    // Waits for the device search to end (starting it if no frame has run yet) and says
    // whether a device is open.
    bool waitForDevice();
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...), once
    // waitForDevice() has returned, and the mix's rate.
    const std::string& driver() const { return driver_; }
    int rate() const { return bank_.rate(); }
    // Whether the device is open yet.
    bool open() const { return device_ != 0; }

    void endOfFrame() override;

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
    void searchDevices();
    void reportDevice();
    void joinOpener();
    bool openDevice();
    StereoGains gainsOf(const engine::AudioSource& source, const Listener& listener) const;

    struct Playing {
        Mixer::SourceId id;
        StereoGains gains;
    };
    Mixer mixer_;
    std::atomic<uint32_t> device_{0};
    std::string driver_;      // written by the search, read once it is over
    bool subsystem_ = false;  // likewise
    std::string problem_;     // likewise: the log line of a device not found
    bool problemIsError_ = false;
    SDL_Thread* opener_ = nullptr;  // the device search
    bool searchStarted_ = false, reported_ = false;
    std::atomic<bool> searched_{false};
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
