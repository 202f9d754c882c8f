// libFuzzer target of the Ogg Vorbis decoding and conversion (runtime::decodeOgg) to 48 kHz
// stereo: any bytes, no crash, no leak, no huge allocation; a clip that loads keeps its
// promises (whole stereo frames, a length, within the converted cap); one that does not
// names the file.
//   ./run fuzz [SECONDS]
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/audio/ogg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    runtime::Clip clip;
    std::string error;
    if (runtime::decodeOgg(bytes, "fuzz.ogg", 48000, 2, clip, error)) {
        if (clip.channels != 2 || clip.samples.size() != static_cast<size_t>(clip.frames) * 2) std::abort();
        if (!(clip.seconds > 0) || clip.samples.size() * sizeof(float) > (256u << 20)) std::abort();
    } else if (error.rfind("fuzz.ogg: ", 0) != 0 || !clip.samples.empty()) {
        std::abort();
    }
    return 0;
}
