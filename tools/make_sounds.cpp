// Makes the game's placeholder sound clips (16-bit mono WAV, 22050 Hz) from simple
// synthesis, so that every clip is the project's own. Build and run from the repository:
//   g++ -std=c++20 -O2 -o make_sounds tools/make_sounds.cpp && ./make_sounds content/sounds
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

void put32(std::FILE* f, uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xff, f);
}
void put16(std::FILE* f, uint16_t v) {
    std::fputc(v & 0xff, f);
    std::fputc(v >> 8, f);
}

bool writeWav(const std::string& path, double seconds, const std::function<double(double)>& wave) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t n = static_cast<uint32_t>(seconds * kRate);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + n * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, n * 2);
    for (uint32_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double fade = std::min(1.0, std::min(t, seconds - t) * 50);
        double v = std::clamp(wave(t) * fade, -1.0, 1.0);
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(v * 30000)));
    }
    return std::fclose(f) == 0;
}

// A deterministic noise source.
double noise(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return (static_cast<double>(s >> 8) / 8388608.0) - 1.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "content/sounds";
    uint32_t seed = 7;
    bool ok = true;
    // A low laugh: "ha" pulses of a falling, growling tone.
    ok &= writeWav(dir + "/vormel_laugh.wav", 1.5, [](double t) {
        double pulse = std::pow(std::sin(kPi * std::fmod(t * 4, 1.0)), 2);
        double f = 140 - 30 * t;
        return 0.6 * pulse * (std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * 2.01 * f * t));
    });
    // The death laugh: longer, faster and higher.
    ok &= writeWav(dir + "/vormel_hard_laugh.wav", 2.5, [](double t) {
        double pulse = std::pow(std::sin(kPi * std::fmod(t * 6, 1.0)), 2);
        double f = 200 - 40 * t;
        return 0.7 * pulse * (std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * 3.0 * f * t));
    });
    // A creaking door: a slowly gliding, rough tone.
    ok &= writeWav(dir + "/door_open.wav", 0.8, [&seed](double t) {
        double f = 300 + 200 * t;
        return 0.4 * std::sin(2 * kPi * f * t) * (0.7 + 0.3 * noise(seed));
    });
    // A stool scraping and falling: a burst of decaying noise.
    ok &= writeWav(dir + "/stool_drop.wav", 0.5, [&seed](double t) { return 0.8 * std::exp(-8 * t) * noise(seed); });
    if (!ok) std::fprintf(stderr, "could not write the clips into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
