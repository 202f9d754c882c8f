// WAV files checked and decoded through SDL, and converted to the output format. See wav_file.h.
#include "runtime/audio/wav_file.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "runtime/audio/sound_conversion.h"

namespace runtime {

namespace {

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
    if (end > d.size()) return "the file claims " + std::to_string(end) + " bytes and holds " + std::to_string(d.size());
    bool haveFormat = false, haveData = false;
    for (uint64_t at = 12; at + 8 <= end;) {
        uint64_t size = le(d, static_cast<size_t>(at) + 4, 4);
        std::string id(reinterpret_cast<const char*>(d.data() + at), 4);
        if (size > end - at - 8)
            return "the '" + id + "' chunk claims " + std::to_string(size) + " bytes and " + std::to_string(end - at - 8) +
                   " follow it";
        auto body = static_cast<size_t>(at + 8);
        if (id == "fmt ") {
            if (size < 16) return "the format chunk is too short";
            uint32_t tag = le(d, body, 2), channels = le(d, body + 2, 2), rate = le(d, body + 4, 4), bits = le(d, body + 14, 2);
            if (tag == 0xFFFE && size >= 26) tag = le(d, body + 24, 2);  // extensible: the sub-format's tag
            if (channels < 1 || channels > 2) return std::to_string(channels) + " channels (a sound has 1 or 2)";
            if (rate < kMinSoundRate || rate > kMaxSoundRate)
                return "a rate of " + std::to_string(rate) + " Hz (a sound has 8,000 to 192,000)";
            bool sane = tag == 1                  ? bits == 8 || bits == 16 || bits == 24 || bits == 32  // PCM
                        : tag == 3                ? bits == 32 || bits == 64                             // float
                        : tag == 6 || tag == 7    ? bits == 8                                            // A-law, mu-law
                        : tag == 2 || tag == 0x11 ? bits == 4                                            // ADPCM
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
    bool ok = convertSound(buffer, bytes, wav.format, wav.channels, wav.freq, path, rate, channels, out, error);
    SDL_FreeWAV(buffer);
    return ok;
}

}  // namespace runtime
