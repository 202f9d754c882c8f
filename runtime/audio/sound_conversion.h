// Decoded sound (any SDL sample format, 1 or 2 channels) to a clip: its length always, and,
// when an output format is given, the samples converted once to it (interleaved 32-bit
// floats through an SDL_AudioStream), refusing a clip over 256 MB once converted before any
// of it is made. Both decoders (wav_file.h, ogg_file.h) end here. Depends on SDL2's audio
// conversion only (no SDL_Init needed).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "runtime/audio/clip_bank.h"

namespace runtime {

// The most a clip may take in the output format (11 min at 48 kHz stereo), and the rates a
// sound may have.
constexpr uint64_t kMaxConvertedClipBytes = 256u << 20;
constexpr uint32_t kMinSoundRate = 8000, kMaxSoundRate = 192000;

// The bytes a clip of `frames` at `fromRate` takes at `rate` and `channels` (0 when either is 0).
uint64_t convertedClipBytes(uint64_t frames, int fromRate, int rate, int channels);

// `bytes` of `format` samples, `fromChannels` to a frame at `fromRate`, into `out` (converted
// to `channels` floats at `rate` when `rate` is above 0, keeping `fromChannels` when
// `channels` is 0; else only its length); false with `error` ("<path>: why") otherwise,
// `out` then holding no samples.
bool convertSound(const Uint8* data, Uint32 bytes, SDL_AudioFormat format, int fromChannels, int fromRate,
                  const std::string& path, int rate, int channels, Clip& out, std::string& error);

}  // namespace runtime
