// One WAV file's bytes to a clip. Its RIFF structure is held against the file before a
// decoder sees it (every chunk inside the file; a format and a data chunk), and its format
// against what a sound can be (1 or 2 channels, 8,000 to 192,000 samples a second, a sample
// size its encoding has); SDL then decodes it (strict about data that claims more sound
// than the file holds) and sound_conversion.h makes the clip (converted once to the output
// format, within its cap). Depends on SDL2 (audio decoding only; no SDL_Init needed).
#pragma once

#include <string>
#include <vector>

#include "runtime/audio/clip_bank.h"

namespace runtime {

// `file` decoded into `out` (converted to `channels` floats at `rate` frames a second when
// `rate` is above 0, keeping the file's own channels when `channels` is 0; else only its
// length); false with `error` ("<path>: why") otherwise.
bool decodeWav(const std::vector<unsigned char>& file, const std::string& path, int rate, int channels, Clip& out,
               std::string& error);

}  // namespace runtime
