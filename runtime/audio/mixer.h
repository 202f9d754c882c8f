// The mixer: sums every playing voice (a clip started on a source) into a stereo float
// buffer, at each voice's volume, its source's left and right gains and the global
// volume, holding every voice while paused. The sum goes through a peak limiter: nothing
// leaves the mixer above the ceiling (1 dB under full scale), and a loud sound over others
// ducks the whole mix for a moment rather than clipping. The game thread posts starts, stops and gain
// changes; the audio callback takes them at the start of each buffer (a brief lock that
// the callback only tries, so it never waits) and mixes. It opens no device: the SDL
// output calls `mix` from its callback, tests may call it directly.
// Also here: the gains of a sound at a place, as heard by a listener.
// Depends on: the clip bank's clips, the engine math.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/math.h"
#include "runtime/audio/clip_bank.h"

namespace runtime {

struct StereoGains {
    float left = 1, right = 1;
};

// Where the sounds are heard from: the main camera's place and axes.
struct Listener {
    bool present = false;
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 right{1, 0, 0};
    engine::Vec3 forward{0, 0, 1};
};

// A sound at `source`: full within `minDistance` metres, falling as minDistance / distance
// beyond, fading to silence at `maxDistance`; panned by its side on the ground plane (less
// so within minDistance of the listener) and a little softer behind. Without a listener
// (no camera in the scene) a sound at a place is heard from nowhere: both gains are 0, and
// a voice that plays on comes in once a listener does.
StereoGains spatialGains(const engine::Vec3& source, const Listener& listener, float minDistance, float maxDistance);

class Mixer {
public:
    using SourceId = uint64_t;
    static constexpr float kLimiterCeiling = 0.891f;  // of full scale (-1 dB)
    static constexpr float kLimiterRelease = 0.25f;   // seconds for the gain to come back

    // The output's rate, for the limiter's release (48000 unless set; before mixing).
    void setSampleRate(int framesPerSecond);

    // ---- game thread
    // `main`: the source's own clip, which a new start on the same source replaces (one-shots
    // go on over it).
    void start(SourceId source, std::shared_ptr<const Clip> clip, float volume, bool loop, bool main, StereoGains gains);
    void stop(SourceId source);  // every voice of the source
    void setGains(SourceId source, StereoGains gains);
    void setMaster(float volume, bool paused);
    void stopAll();

    // ---- audio thread: fills `frames` stereo frames (interleaved left, right).
    void mix(float* out, int frames);
    // Voices sounding after the last mix (read on the audio thread, or after it stopped).
    size_t voiceCount() const { return voices_.size(); }

private:
    struct Command {
        enum Kind { Start, Stop, Gains, Master, StopAll };
        Kind kind = Start;
        SourceId source = 0;
        std::shared_ptr<const Clip> clip;
        float volume = 1;
        bool loop = false, main = false, paused = false;
        StereoGains gains;
    };
    struct Voice {
        SourceId source;
        std::shared_ptr<const Clip> clip;
        int position = 0;  // next frame of the clip
        float volume;
        bool loop, main;
        StereoGains gains, target;  // gains ramp to their target over one buffer
    };
    void post(Command c);
    void apply(const Command& c);
    void limit(float* out, int frames);

    std::mutex lock_;
    std::vector<Command> pending_;  // guarded by lock_
    std::vector<Command> taken_;    // audio thread
    std::vector<Voice> voices_;     // audio thread
    float master_ = 1, masterTarget_ = 1;
    float limiterGain_ = 1;  // audio thread
    float releasePerFrame_ = 1.0f - std::exp(-1.0f / (kLimiterRelease * 48000.0f));
    bool paused_ = false;
};

}  // namespace runtime
