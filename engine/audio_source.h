// Audio clips and audio sources as components see them. Clips are Ogg Vorbis (or WAV) files
// in content/sounds/ named by their file name without ".ogg" (".wav"). A source plays one
// clip at a time, or clips "once" over each other; it counts as playing until the longest clip it
// started has run its length in real time (a global audio pause holds that clock). The
// runtime's audio device (runtime/audio/) mixes to SDL2 in a window and to nothing headless.
// A spatial source is heard from its object's place: quieter with distance from the
// listener (the main camera) and panned to its side, and not heard while the scene has no
// camera; any other sounds the same everywhere.
//
// Lengths are seconds, distances metres, volumes 0..1.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/reflect.h"

namespace engine {

// A clip named in a scene: "laugh" is content/sounds/laugh.ogg (else laugh.wav).
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
};

template <>
struct Codec<AudioClip> {
    static std::string kind() { return "audio clip name"; }
    static std::string read(AudioClip& out, const Value& v, Resolver&) {
        if (v.isNull()) {
            out.name.clear();
            return "";
        }
        if (!v.isText()) return "expected " + kind() + ", got " + v.kindName();
        out.name = v.asText();
        return "";
    }
    static Value write(const AudioClip& c) { return c.name.empty() ? Value() : Value(c.name); }
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool spatial = false;    // heard from its place (see above)
    float minDistance = 1;   // metres: full volume within, minDistance / distance beyond
    float maxDistance = 30;  // metres: fading out over the last quarter, silent from here

    void Play();                                                  // restarts `clip`
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);  // over whatever plays
    void Stop();
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;

private:
    // The real-time clock reading at which the last started sound ends.
    double playingUntil_ = 0;
    bool looping_ = false;
};

// The audio device: clip lengths and the playback clock. Starting and stopping sounds on
// a source is the runtime's side (runtime/audio/audio_device_backend.h), called by the
// source's Play, PlayOneShot and Stop.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Length in seconds of a clip; negative (logged once) when it cannot be read.
    virtual float clipLength(const std::string& name) = 0;
    // Seconds of real time that playback has run (stands still while audio is paused).
    virtual double clock() const = 0;
};

}  // namespace engine
