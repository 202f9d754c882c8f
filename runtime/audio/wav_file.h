// Reading the length of a RIFF/WAVE file (PCM or float, any rate and channel count).
#pragma once

#include <string>

namespace runtime {

// Seconds of sound in the file; false with `error` set when it is not a readable WAV.
bool wavLength(const std::string& path, float& seconds, std::string& error);

}  // namespace runtime
