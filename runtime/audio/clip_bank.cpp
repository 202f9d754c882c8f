// WAV decoding and conversion through SDL. See clip_bank.h.
#include "runtime/audio/clip_bank.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log.h"
#include "runtime/core/content_path.h"

namespace runtime {

// Loads WAV files by clip name and keeps every outcome, good or bad, in clips_. find() answers
// from that map, or resolves the name to a path and calls load(). load() decodes the file with
// SDL, takes its length from the undecorated source frames and converts the samples if an output
// format is set. The format must therefore be set before the first find(), as kept clips are not
// converted again.
ClipBank::ClipBank(engine::Log& log, std::string folder) : log_(log), folder_(std::move(folder)) {}

void ClipBank::setOutputFormat(int rate, int channels) {
    rate_ = rate;
    channels_ = channels;
}

std::shared_ptr<const Clip> ClipBank::find(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const Clip> result;
    std::string path, error;
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    // The path is resolved first, so a name that contentPath() refuses never reaches load(). Both
    // steps report through the same error string.
    if (contentPath(folder_, name, ".wav", path, error) && load(path, rate_, channels_, *clip, error))
        result = std::move(clip);
    else
        log_.error("Audio clip '" + name + "': " + error);
    // A null result is stored too, so a bad name is tried and logged once; a file that turns up
    // later is not noticed by this bank.
    clips_[name] = result;
    return result;
}

bool ClipBank::load(const std::string& path, int rate, int channels, Clip& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path;
        return false;
    }
    // A data chunk that claims more sound than the file holds is an error, not a shorter clip.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE);
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1, &wav, &buffer, &bytes)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    // A frame is one sample for each channel: 16-bit stereo takes 4 bytes, so 176400 bytes are
    // 44100 frames, 1 second at 44100 Hz.
    int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    int frames = frameBytes > 0 ? static_cast<int>(bytes / static_cast<Uint32>(frameBytes)) : 0;
    if (frames == 0 || wav.freq <= 0) {
        SDL_FreeWAV(buffer);
        error = path + ": no sound data";
        return false;
    }
    out.seconds = static_cast<float>(frames) / static_cast<float>(wav.freq);
    // Without an output format the clip stays like this: it has a length but no samples, and
    // Mixer::start() ignores it.
    out.frames = 0;
    out.channels = 0;
    out.samples.clear();
    bool ok = true;
    if (rate > 0 && channels > 0) {
        SDL_AudioStream* stream = SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                                                     static_cast<Uint8>(channels), rate);
        // Silence after the sound lets the resampler hand out the sound's last frames; what
        // comes out is cut back to the sound's own length.
        std::vector<Uint8> tail(static_cast<size_t>(frameBytes) * 4096, wav.format == AUDIO_U8 ? 0x80 : 0);
        ok = stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(bytes)) == 0 &&
             SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0 && SDL_AudioStreamFlush(stream) == 0;
        // The stream hands out what it converted in pieces; take them until it is empty.
        while (ok && SDL_AudioStreamAvailable(stream) > 0) {
            size_t have = out.samples.size();
            out.samples.resize(have + static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
            int got = SDL_AudioStreamGet(stream, out.samples.data() + have,
                                         static_cast<int>((out.samples.size() - have) * sizeof(float)));
            ok = got >= 0;
            // Keep only what was really delivered; after an error that is nothing from this round.
            out.samples.resize(have + (ok ? static_cast<size_t>(got) / sizeof(float) : 0));
            if (got == 0) break;
        }
        if (ok) {
            // Half a second at 44100 Hz is 22050 frames; at 48000 Hz in stereo that makes 24000
            // frames, or 48000 floats. The product is taken in double because frames times rate
            // soon overflows an int.
            size_t wanted = static_cast<size_t>(std::llround(double(frames) * rate / wav.freq)) * static_cast<size_t>(channels);
            // Cuts off an incomplete last frame and the added silence, and never lengthens the
            // sound.
            out.samples.resize(std::min(out.samples.size() - out.samples.size() % static_cast<size_t>(channels), wanted));
            out.frames = static_cast<int>(out.samples.size()) / channels;
            out.channels = channels;
        }
        if (!ok) error = path + ": cannot convert to the output format: " + SDL_GetError();
        if (stream) SDL_FreeAudioStream(stream);
    }
    SDL_FreeWAV(buffer);
    return ok;
}

}  // namespace runtime
