// What every audio output shares: clips by name from the sounds folder (the clip bank),
// the playback clock that audio sources are timed against (real time, standing still while
// audio is paused), the listener (the main camera), and the captions of the sounds that
// matter, fed whenever a captioned clip starts. It mixes and plays nothing itself: the
// null output is this alone; the SDL output adds the mixer and the sound device.
// Depends on: the engine API, the clip bank, the captions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/audio_device_backend.h"
#include "runtime/audio/captions.h"
#include "runtime/audio/clip_bank.h"
#include "runtime/audio/mixer.h"
#include "runtime/core/world_core.h"

namespace runtime {

class AudioOutput : public AudioDeviceBackend, public FrameSystem {
public:
    AudioOutput(engine::Context& context, std::string folder);

    float clipLength(const std::string& name) override;
    void play(engine::AudioSource& source, const std::string& clip, float volumeScale, bool loop, bool oneShot) override;
    void stop(engine::AudioSource& source) override;
    double clock() const override { return clock_; }
    void endOfFrame() override;
    void sceneUnloading() override;

    Captions& captions() { return captions_; }
    // Every clip started, in order, as "path: clip" (for tests), unless the record is off.
    const std::vector<std::string>& played() const { return played_; }
    // A player's session keeps no record: it would grow with every sound of the session.
    void setRecordPlayed(bool record) {
        recordPlayed_ = record;
        if (!record) played_.clear();
    }
    // The main camera of the running world now, if any.
    Listener listener() const;
    // The global volume: the audio volume under the player's master and effects volumes.
    float globalVolume() const;

protected:
    // The device's part; the null output has none.
    virtual void startVoice(engine::AudioSource&, std::shared_ptr<const Clip>, float /*volumeScale*/, bool /*loop*/,
                            bool /*oneShot*/) {}
    virtual void stopVoices(engine::AudioSource&) {}
    virtual void stopAllVoices() {}
    virtual void updateVoices(const Listener&) {}

    engine::Context& context_;
    ClipBank bank_;

private:
    Captions captions_;
    std::vector<std::string> played_;
    bool recordPlayed_ = true;
    double clock_ = 0;
};

}  // namespace runtime
