// Global sound state: the audio pause and the master volume. Audio sources and their
// output device build on this.
#pragma once

namespace engine {

class Audio {
public:
    virtual ~Audio() = default;
    bool paused() const { return paused_; }
    virtual void setPaused(bool paused) { paused_ = paused; }
    float volume() const { return volume_; }
    virtual void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

private:
    bool paused_ = false;
    float volume_ = 1;
};

}  // namespace engine
