// The sound clips of one content folder, loaded by name once and kept: NAME.ogg (Ogg Vorbis,
// runtime/audio/ogg_file.h) or else NAME.wav (runtime/audio/wav_file.h), checked and
// decoded by what the file holds and, when an output format is set, converted once to it
// (interleaved 32-bit float at the mix's rate, in the file's own channels or the ones asked
// for). Clip names come from scene data and stay inside the folder. It plays nothing; both
// audio outputs use it for lengths, the SDL mixer for the samples.
// Depends on: SDL2 and libvorbisfile (through the decoders), the engine log.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace runtime {

struct Clip {
    std::string name;
    float seconds = 0;           // length of the sound
    int frames = 0;              // sample frames in `samples` (0 without an output format)
    int channels = 0;            // samples per frame in `samples` (a mono clip is heard on both sides)
    std::vector<float> samples;  // interleaved, in the output format
};

class ClipBank {
public:
    ClipBank(engine::Log& log, std::string folder);

    // Converts every clip loaded from now on to `channels` floats (0: the file's own, one
    // or two) at `rate` frames a second. Set once, before the first clip is asked for.
    void setOutputFormat(int rate, int channels);
    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // The clip, loaded on first use; nullptr (logged once, naming the clip) when the name
    // leaves the folder or the file is missing, not a sound file or damaged.
    std::shared_ptr<const Clip> find(const std::string& name);

    // Loads one sound file (Ogg Vorbis or WAV, by its first bytes) without a bank: false
    // with `error` (opening with the path) set on failure. A file that is not a regular one
    // or is over 64 MB is refused; so is any its decoder refuses.
    static bool load(const std::string& path, int rate, int channels, Clip& out, std::string& error);

private:
    engine::Log& log_;
    std::string folder_;
    int rate_ = 0, channels_ = 0;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;  // nullptr: known bad
};

}  // namespace runtime
