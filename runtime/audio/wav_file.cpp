// RIFF chunk walk: "fmt " gives the byte rate, "data" the size.
#include "runtime/audio/wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace runtime {

namespace {
// Finds the length of a WAV by walking its chunks, without reading the samples: the size of "data"
// divided by the byte rate from "fmt ". Sizes and rate are little-endian and go through le32. A
// "data" chunk met before a non-zero byte rate ends the walk with an error.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
}  // namespace

bool wavLength(const std::string& path, float& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4)) {
        error = path + ": not a WAV file";
        return false;
    }
    uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        uint32_t size = le32(chunk + 4);
        if (!std::memcmp(chunk, "fmt ", 4)) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            byteRate = le32(fmt + 8);
            // Chunks are padded to an even length that the size leaves out: after the 16 bytes
            // read, size 18 skips 2 and size 17 skips 1 + 1.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (!std::memcmp(chunk, "data", 4)) {
            if (byteRate == 0) break;
            seconds = static_cast<float>(size) / static_cast<float>(byteRate);
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    error = path + ": no sound data";
    return false;
}

}  // namespace runtime
