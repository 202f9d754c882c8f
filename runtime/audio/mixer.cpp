// Voices summed into a stereo buffer. See mixer.h.
#include "runtime/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace runtime {

// Works out stereo gains from a sound's place and sums the playing voices into one buffer. The
// control calls do not touch the voices: each posts a command under the lock, and mix takes the
// waiting batch, applies it in order and then mixes. Voices and master volume are thus changed
// only from mix, outside the lock. Changes of gain ramp over a buffer, and the finished sum goes
// through the peak limiter.
StereoGains spatialGains(const engine::Vec3& source, const Listener& listener, float minDistance, float maxDistance) {
    if (!listener.present) return {0, 0};
    // Keeps the divisions by minDistance and distance below away from zero; the maximum is raised
    // afterwards so that it is never under the minimum.
    minDistance = std::max(minDistance, 0.01f);
    maxDistance = std::max(maxDistance, minDistance);
    engine::Vec3 d = source - listener.position;
    float distance = glm::length(d);
    // Full volume within minDistance, then falling with distance: a minimum of 1 m heard from 4 m
    // gives 0.25.
    float gain = minDistance / std::max(distance, minDistance);
    float fade = 0.25f * maxDistance;  // the last quarter fades to silence
    // With a maximum of 20 m the fade covers the last 5 m, so 17.5 m halves the gain and 20 m
    // silences it.
    gain *= std::clamp((maxDistance - distance) / std::max(fade, 0.01f), 0.0f, 1.0f);
    // Side and front on the ground plane of the listener.
    engine::Vec3 right = listener.right, forward = listener.forward;
    right.y = 0;
    forward.y = 0;
    if (glm::length(right) > 1e-4f) right = glm::normalize(right);
    if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
    engine::Vec3 flat(d.x, 0, d.z);
    float across = glm::length(flat);
    float pan = 0, behind = 0;
    if (across > 1e-4f) {
        engine::Vec3 dir = flat / across;
        float nearness = std::min(1.0f, across / minDistance);  // a sound at the head is central
        pan = std::clamp(glm::dot(dir, right), -1.0f, 1.0f) * nearness;
        behind = std::max(0.0f, -glm::dot(dir, forward)) * nearness;
    }
    // A sound directly behind, at minDistance or farther, keeps 0.7 of its gain.
    gain *= 1 - 0.3f * behind;
    // The nearer side stays at full gain and only the other drops: a pan of 0.25 gives 0.75 left
    // and 1 right.
    return {gain * std::min(1.0f, 1 - pan), gain * std::min(1.0f, 1 + pan)};
}

void Mixer::post(Command c) {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back(std::move(c));
}

void Mixer::start(SourceId source, std::shared_ptr<const Clip> clip, float volume, bool loop, bool main, StereoGains gains) {
    // mix relies on this: a looping clip without frames would wrap to 0 and read a sample that is
    // not there.
    if (!clip || clip->frames == 0) return;
    Command c;
    c.kind = Command::Start;
    c.source = source;
    c.clip = std::move(clip);
    c.volume = volume;
    c.loop = loop;
    c.main = main;
    c.gains = gains;
    post(std::move(c));
}

void Mixer::stop(SourceId source) {
    Command c;
    c.kind = Command::Stop;
    c.source = source;
    post(std::move(c));
}

void Mixer::setGains(SourceId source, StereoGains gains) {
    Command c;
    c.kind = Command::Gains;
    c.source = source;
    c.gains = gains;
    post(std::move(c));
}

void Mixer::setMaster(float volume, bool paused) {
    Command c;
    c.kind = Command::Master;
    c.volume = volume;
    c.paused = paused;
    post(std::move(c));
}

void Mixer::stopAll() {
    Command c;
    c.kind = Command::StopAll;
    post(std::move(c));
}

void Mixer::apply(const Command& c) {
    switch (c.kind) {
        case Command::Start:
            // Only the source's main voice is replaced; its one-shots play on.
            if (c.main) std::erase_if(voices_, [&](const Voice& v) { return v.source == c.source && v.main; });
            // Current and target gains start equal, so a new voice does not ramp in from another
            // position.
            voices_.push_back(Voice{c.source, c.clip, 0, c.volume, c.loop, c.main, c.gains, c.gains});
            break;
        case Command::Stop: std::erase_if(voices_, [&](const Voice& v) { return v.source == c.source; }); break;
        case Command::Gains:
            for (Voice& v : voices_)
                if (v.source == c.source) v.target = c.gains;
            break;
        case Command::Master:
            masterTarget_ = c.volume;
            paused_ = c.paused;
            break;
        case Command::StopAll: voices_.clear(); break;
    }
}

void Mixer::setSampleRate(int framesPerSecond) {
    // The share of the remaining gap closed per frame, so that about 63 percent is closed after
    // kLimiterRelease seconds at any frame rate.
    if (framesPerSecond > 0) releasePerFrame_ = 1.0f - std::exp(-1.0f / (kLimiterRelease * static_cast<float>(framesPerSecond)));
}

// A peak limiter on both channels at once: the gain falls at once to what keeps the
// louder channel at the ceiling and recovers over the release time, so that a loud sound
// over others ducks the mix for a moment instead of clipping it.
void Mixer::limit(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        float want = peak > kLimiterCeiling ? kLimiterCeiling / peak : 1.0f;
        if (!std::isfinite(want)) want = 0;
        if (want < limiterGain_)
            limiterGain_ = want;
        else
            limiterGain_ += (want - limiterGain_) * releasePerFrame_;
        float g = std::min(limiterGain_, want);
        out[2 * i] = std::clamp(out[2 * i] * g, -kLimiterCeiling, kLimiterCeiling);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * g, -kLimiterCeiling, kLimiterCeiling);
    }
}

void Mixer::mix(float* out, int frames) {
    // Mixing never waits for a thread that is posting: if the lock is taken, the commands stay
    // queued for a later buffer. The swap keeps the lock short, as the batch is applied after the
    // unlock.
    if (lock_.try_lock()) {
        taken_.swap(pending_);
        lock_.unlock();
        for (const Command& c : taken_) apply(c);
        taken_.clear();
    }
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    // The buffer is already zeroed, so a pause is silence, and the voices keep their positions.
    if (paused_ || frames <= 0) return;
    float step = 1.0f / static_cast<float>(frames);
    for (Voice& v : voices_) {
        const Clip& clip = *v.clip;
        int channels = std::max(clip.channels, 1);
        for (int i = 0; i < frames; ++i) {
            // Checked before each read, so a loop wraps in mid-buffer and a finished one-shot
            // leaves the rest of the buffer untouched.
            if (v.position >= clip.frames) {
                if (!v.loop) break;
                v.position = 0;
            }
            // Reaches exactly 1 on the last frame (0.25, 0.5, 0.75, 1 for four), so the next
            // buffer continues from the target without a step.
            float t = static_cast<float>(i + 1) * step;  // ramps gains over the buffer
            float master = master_ + (masterTarget_ - master_) * t;
            float l = (v.gains.left + (v.target.left - v.gains.left) * t) * v.volume * master;
            float r = (v.gains.right + (v.target.right - v.gains.right) * t) * v.volume * master;
            const float* s = clip.samples.data() + static_cast<size_t>(v.position) * static_cast<size_t>(channels);
            out[2 * i] += s[0] * l;
            // For a mono clip this is the same sample as on the left.
            out[2 * i + 1] += s[channels - 1] * r;
            ++v.position;
        }
        v.gains = v.target;
    }
    // Set after the loop, because every voice ramps from the same old master volume.
    master_ = masterTarget_;
    limit(out, frames);
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->frames; });
}

}  // namespace runtime
