// One Ogg Vorbis file's bytes to a clip, decoded by libvorbisfile from memory. Its pages are
// held against the file first (libogg): every byte in a whole page with a good checksum, no
// page missing, so that a damaged or cut file is an error, not a shorter clip. Every link of
// the stream must be a sound the game plays (1 or 2 channels, 8,000 to 192,000 samples a
// second) and all links alike; a broken header is an error. The decoded sound is held to
// the converted cap at its own format as it decodes (no file can make it decode for hours),
// and sound_conversion.h makes the clip (converted once to the output format, within its
// cap). Depends on libvorbisfile and
// libogg, SDL2's audio conversion.
#pragma once

#include <string>
#include <vector>

#include "runtime/audio/clip_bank.h"

namespace runtime {

// True when `file` opens as an Ogg stream ("OggS"), the format decodeOgg reads.
bool looksLikeOgg(const std::vector<unsigned char>& file);

// `file` decoded into `out` (converted to `channels` floats at `rate` frames a second when
// `rate` is above 0, keeping the file's own channels when `channels` is 0; else only its
// length); false with `error` ("<path>: why") otherwise.
bool decodeOgg(const std::vector<unsigned char>& file, const std::string& path, int rate, int channels, Clip& out,
               std::string& error);

}  // namespace runtime
