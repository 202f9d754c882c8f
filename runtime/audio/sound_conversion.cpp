// Decoded sound to a clip in the output format. See sound_conversion.h.
#include "runtime/audio/sound_conversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace runtime {

uint64_t convertedClipBytes(uint64_t frames, int fromRate, int rate, int channels) {
    if (rate <= 0 || channels <= 0 || fromRate <= 0) return 0;
    return static_cast<uint64_t>(std::ceil(double(frames) * rate / fromRate)) * static_cast<uint64_t>(channels) * sizeof(float);
}

bool convertSound(const Uint8* data, Uint32 bytes, SDL_AudioFormat format, int fromChannels, int fromRate,
                  const std::string& path, int rate, int channels, Clip& out, std::string& error) {
    out.seconds = 0;
    out.frames = 0;
    out.channels = 0;
    out.samples.clear();
    if (rate > 0 && channels <= 0) channels = fromChannels;  // the file's own: a mono sound stays mono
    int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * fromChannels;
    int frames = frameBytes > 0 ? static_cast<int>(bytes / static_cast<Uint32>(frameBytes)) : 0;
    if (frames == 0 || fromRate <= 0) {
        error = path + ": no sound data";
        return false;
    }
    // What the clip becomes in the output format, refused before a byte of it is made.
    if (convertedClipBytes(static_cast<uint64_t>(frames), fromRate, rate, channels) > kMaxConvertedClipBytes) {
        error = path + ": " + std::to_string(frames / fromRate) + " s of sound, more than " +
                std::to_string(kMaxConvertedClipBytes >> 20) + " MB once converted";
        return false;
    }
    out.seconds = static_cast<float>(frames) / static_cast<float>(fromRate);
    if (rate <= 0 || channels <= 0) return true;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(format, static_cast<Uint8>(fromChannels), fromRate, AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
    // Silence after the sound lets the resampler hand out the sound's last frames; what
    // comes out is cut back to the sound's own length.
    std::vector<Uint8> tail(static_cast<size_t>(frameBytes) * 4096, format == AUDIO_U8 ? 0x80 : 0);
    bool ok = stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
              SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0 && SDL_AudioStreamFlush(stream) == 0;
    // The stream hands out what it converted in pieces; take them until it is empty.
    while (ok && SDL_AudioStreamAvailable(stream) > 0) {
        size_t have = out.samples.size();
        out.samples.resize(have + static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        int got =
            SDL_AudioStreamGet(stream, out.samples.data() + have, static_cast<int>((out.samples.size() - have) * sizeof(float)));
        ok = got >= 0;
        out.samples.resize(have + (ok ? static_cast<size_t>(got) / sizeof(float) : 0));
        if (got == 0) break;
    }
    if (ok) {
        size_t wanted = static_cast<size_t>(std::llround(double(frames) * rate / fromRate)) * static_cast<size_t>(channels);
        out.samples.resize(std::min(out.samples.size() - out.samples.size() % static_cast<size_t>(channels), wanted));
        out.frames = static_cast<int>(out.samples.size()) / channels;
        out.channels = channels;
    } else {
        error = path + ": cannot convert to the output format: " + SDL_GetError();
        out.samples.clear();
        out.seconds = 0;
    }
    if (stream) SDL_FreeAudioStream(stream);
    return ok;
}

}  // namespace runtime
