// What a scenario hears: an audio device that stands in front of the game's own output,
// hands every call on to it unchanged and notes each sound started on a source (the
// source's object, the clip, whether it was a one-shot). Scenario runs only.
// Depends on: the engine's audio API and the audio device's runtime side.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/context.h"
#include "runtime/audio/audio_device_backend.h"

namespace runtime {

class SoundRecorder : public AudioDeviceBackend {
public:
    struct Started {
        std::string object;  // the source's object path, "FPSPlayer/Player"
        std::string clip;
        bool oneShot = false;
    };

    // Puts itself in front of the context's audio device (if it has one).
    explicit SoundRecorder(engine::Context& context);
    ~SoundRecorder() override;

    float clipLength(const std::string& name) override { return inner_ ? inner_->clipLength(name) : -1; }
    void play(engine::AudioSource& source, const std::string& clip, float volume, bool loop, bool oneShot) override;
    void stop(engine::AudioSource& source) override {
        if (inner_) inner_->stop(source);
    }
    double clock() const override { return inner_ ? inner_->clock() : 0; }

    const std::vector<Started>& started() const { return started_; }
    // Per object: the index into started() after the last sound an expectation matched.
    size_t& cursor(const std::string& object) { return cursors_[object]; }

private:
    engine::Context& context_;
    AudioDeviceBackend* inner_;
    std::vector<Started> started_;
    std::map<std::string, size_t> cursors_;
};

}  // namespace runtime
