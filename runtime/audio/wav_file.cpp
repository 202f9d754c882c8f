// WAV files checked and decoded through SDL, and converted to the output format. See wav_file.h.
#include "runtime/audio/wav_file.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace runtime {

namespace {

constexpr uint64_t kMaxConvertedBytes = 256u << 20;  // a clip in the output format (11 min at 48 kHz stereo)
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;

uint32_t le(const std::vector<unsigned char>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | d[at + static_cast<size_t>(i)];
    return v;
}

// The RIFF structure of a WAV file held against the file before a decoder sees it: every
// chunk inside the file, and the format one of a sound (1 or 2 channels, 8-192 kHz, a
// sample size its encoding has). Empty when it holds, else why not.
std::string checkWav(const std::vector<unsigned char>& d) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return "not a WAV file";
    uint64_t end = 8 + static_cast<uint64_t>(le(d, 4, 4));
    if (end == d.size() + 1) end = d.size();  // the last chunk's pad byte left off
    if (end > d.size())
        return "the file claims " + std::to_string(end) + " bytes and holds " + std::to_string(d.size());
    bool haveFormat = false, haveData = false;
    for (uint64_t at = 12; at + 8 <= end;) {
        uint64_t size = le(d, static_cast<size_t>(at) + 4, 4);
        std::string id(reinterpret_cast<const char*>(d.data() + at), 4);
        if (size > end - at - 8)
            return "the '" + id + "' chunk claims " + std::to_string(size) + " bytes and " + std::to_string(end - at - 8) + " follow it";
        auto body = static_cast<size_t>(at + 8);
        if (id == "fmt ") {
            if (size < 16) return "the format chunk is too short";
            uint32_t tag = le(d, body, 2), channels = le(d, body + 2, 2), rate = le(d, body + 4, 4), bits = le(d, body + 14, 2);
            if (tag == 0xFFFE && size >= 26) tag = le(d, body + 24, 2);  // extensible: the sub-format's tag
            if (channels < 1 || channels > 2) return std::to_string(channels) + " channels (a sound has 1 or 2)";
            if (rate < kMinRate || rate > kMaxRate)
                return "a rate of " + std::to_string(rate) + " Hz (a sound has 8,000 to 192,000)";
            bool sane = tag == 1 ? bits == 8 || bits == 16 || bits == 24 || bits == 32  // PCM
                        : tag == 3 ? bits == 32 || bits == 64                           // float
                        : tag == 6 || tag == 7 ? bits == 8                              // A-law, mu-law
                        : tag == 2 || tag == 0x11 ? bits == 4                           // ADPCM
                                                  : true;  // an encoding SDL does not know refuses itself
            if (!sane) return std::to_string(bits) + " bits per sample in encoding " + std::to_string(tag);
            haveFormat = true;
        } else if (id == "data") {
            haveData = true;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return "no format chunk";
    if (!haveData) return "no data chunk";
    return "";
}

}  // namespace

bool decodeWav(const std::vector<unsigned char>& file, const std::string& path, int rate, int channels, Clip& out,
               std::string& error) {
    if (file.size() > static_cast<size_t>(INT32_MAX)) {
        error = path + ": larger than 2 GB";
        return false;
    }
    if (std::string bad = checkWav(file); !bad.empty()) {
        error = path + ": " + bad;
        return false;
    }
    // A data chunk that claims more sound than the file holds is an error, not a shorter clip.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE);
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &wav, &buffer, &bytes)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    int frames = frameBytes > 0 ? static_cast<int>(bytes / static_cast<Uint32>(frameBytes)) : 0;
    if (frames == 0 || wav.freq <= 0) {
        SDL_FreeWAV(buffer);
        error = path + ": no sound data";
        return false;
    }
    if (rate > 0 && channels <= 0) channels = wav.channels;  // the file's own: a mono sound stays mono
    // What the clip becomes in the output format, refused before a byte of it is made.
    uint64_t converted = rate > 0 && channels > 0
                             ? static_cast<uint64_t>(std::ceil(double(frames) * rate / wav.freq)) * static_cast<uint64_t>(channels) * sizeof(float)
                             : 0;
    if (converted > kMaxConvertedBytes) {
        SDL_FreeWAV(buffer);
        error = path + ": " + std::to_string(frames / wav.freq) + " s of sound, more than " +
                std::to_string(kMaxConvertedBytes >> 20) + " MB once converted";
        return false;
    }
    out.seconds = static_cast<float>(frames) / static_cast<float>(wav.freq);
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
            out.samples.resize(have + (ok ? static_cast<size_t>(got) / sizeof(float) : 0));
            if (got == 0) break;
        }
        if (ok) {
            size_t wanted = static_cast<size_t>(std::llround(double(frames) * rate / wav.freq)) * static_cast<size_t>(channels);
            out.samples.resize(std::min(out.samples.size() - out.samples.size() % static_cast<size_t>(channels), wanted));
            out.frames = static_cast<int>(out.samples.size()) / channels;
            out.channels = channels;
        }
        if (!ok) {
            error = path + ": cannot convert to the output format: " + SDL_GetError();
            out.samples.clear();
        }
        if (stream) SDL_FreeAudioStream(stream);
    }
    SDL_FreeWAV(buffer);
    return ok;
}

}  // namespace runtime
