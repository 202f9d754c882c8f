// Writes the committed corpus of wav_fuzz: short sounds of each encoding the game reads
// (8-, 16- and 24-bit PCM, float, A-law, IMA ADPCM, the extensible format; mono and stereo;
// 8 to 192 kHz) and the hostile ones it must refuse (the click's 4,454 bytes at 1 sample a
// second, 0 and 9 channels, 12 bits a sample, a chunk and the RIFF size past the end of the
// file, data claiming more than the file holds). Built in the fuzz build only; run it again
// after changing what it writes:
//   build-fuzz/tests/runtime/audio/fuzz/make_wav_corpus tests/runtime/audio/fuzz/wav_corpus
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string folder;

void save(const std::string& name, const std::string& bytes) {
    std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) {
        std::cerr << "make_wav_corpus: cannot write " << folder << "/" << name << "\n";
        std::exit(1);
    }
}

void put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    put(s, static_cast<uint32_t>(body.size()), 4);
    return s + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

struct Format {
    uint32_t tag = 1, channels = 1, rate = 22050, bits = 16;
    std::string extra;  // after the 16 bytes every format chunk has
};

std::string fmt(const Format& f, uint32_t blockAlign) {
    std::string s;
    put(s, f.tag, 2), put(s, f.channels, 2), put(s, f.rate, 4), put(s, f.rate * blockAlign, 4), put(s, blockAlign, 2);
    put(s, f.bits, 2);
    return chunk("fmt ", s + f.extra);
}

std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    put(s, static_cast<uint32_t>(4 + chunks.size()), 4);
    return s + "WAVE" + chunks;
}

// `frames` frames of a 440 Hz tone in PCM of `f`'s channels and bits.
std::string pcm(const Format& f, uint32_t frames) {
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        double v = std::sin(i * 440.0 * 2 * M_PI / f.rate) * 0.5;
        for (uint32_t c = 0; c < f.channels; ++c) {
            if (f.bits == 8)
                put(data, static_cast<uint32_t>(128 + v * 127), 1);
            else
                put(data, static_cast<uint32_t>(static_cast<int32_t>(v * ((1u << (f.bits - 1)) - 1))),
                    static_cast<int>(f.bits / 8));
        }
    }
    return data;
}

std::string pcmWav(const Format& f, uint32_t frames, const std::string& before = "") {
    uint32_t block = f.channels * (f.bits ? f.bits : 8) / 8;
    return riff(fmt(f, block) + before + chunk("data", pcm(f, frames)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_wav_corpus FOLDER\n";
        return 2;
    }
    folder = argv[1];
    save("pcm16_mono_22050.wav", pcmWav({1, 1, 22050, 16, ""}, 1100));
    save("pcm8_stereo_8000.wav", pcmWav({1, 2, 8000, 8, ""}, 400));
    save("pcm24_mono_192000.wav", pcmWav({1, 1, 192000, 24, ""}, 1920));
    save("list_before_data.wav", pcmWav({1, 1, 44100, 16, ""}, 441, chunk("LIST", std::string("INFOISFT\4\0\0\0test", 16))));
    std::string floats;
    for (int i = 0; i < 480; ++i) {
        float v = static_cast<float>(std::sin(i * 0.1));
        put(floats, *reinterpret_cast<uint32_t*>(&v), 4);
    }
    save("float32_mono_48000.wav", riff(fmt({3, 1, 48000, 32, std::string(2, '\0')}, 4) +
                                        chunk("fact", std::string("\xe0\1\0\0", 4)) + chunk("data", floats)));
    save("alaw_mono_8000.wav", riff(fmt({6, 1, 8000, 8, std::string(2, '\0')}, 1) + chunk("data", std::string(400, '\xd5'))));
    // IMA ADPCM: one 256-byte block of 505 samples (a 4-byte header, then nibbles).
    std::string ima = std::string("\0\0\0\0", 4) + std::string(252, '\x17');
    save("ima_adpcm_mono_22050.wav", riff(fmt({0x11, 1, 22050, 4, std::string("\2\0\xf9\1", 4)}, 256) +
                                          chunk("fact", std::string("\xf9\1\0\0", 4)) + chunk("data", ima)));
    // The extensible format: 16-bit stereo PCM named by its sub-format's GUID.
    std::string extensible("\x16\0\x10\0\3\0\0\0\1\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 24);
    save("extensible_pcm16_stereo.wav",
         riff(fmt({0xFFFE, 2, 44100, 16, extensible}, 4) + chunk("data", pcm({1, 2, 44100, 16, ""}, 441))));
    // Hostile: the click's 2,205 frames (4,454 bytes) at 1 sample a second.
    save("click_1_hz.wav", pcmWav({1, 1, 1, 16, ""}, 2205));
    save("channels_0.wav", riff(fmt({1, 0, 22050, 16, ""}, 2) + chunk("data", pcm({1, 1, 22050, 16, ""}, 100))));
    save("channels_9.wav", pcmWav({1, 9, 22050, 16, ""}, 100));
    save("bits_12.wav", riff(fmt({1, 1, 22050, 12, ""}, 2) + chunk("data", pcm({1, 1, 22050, 16, ""}, 100))));
    // A LIST chunk claiming 1 MB in a file of 300 bytes.
    save("chunk_past_end.wav",
         riff(fmt({1, 1, 22050, 16, ""}, 2) + std::string("LIST\0\0\x10\0", 8) + chunk("data", pcm({1, 1, 22050, 16, ""}, 100))));
    std::string riffPast = pcmWav({1, 1, 22050, 16, ""}, 100);
    riffPast[7] = '\x7f';
    save("riff_past_end.wav", riffPast);
    std::string claims = pcmWav({1, 1, 22050, 16, ""}, 100);
    claims.resize(claims.size() - 100);
    claims[4] = static_cast<char>(claims[4] - 100);
    save("data_claims_more.wav", claims);
    return 0;
}
