// Clips as the audio outputs load them: Ogg Vorbis through libvorbisfile and WAV through SDL,
// strict about files that claim more sound than they hold or are damaged, and clip names
// from scene data kept inside the sounds folder.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "runtime/audio/clip_bank.h"
#include "tests/fixtures/world_fixture.h"

namespace {

struct Format {
    uint32_t rate = 22050;
    uint32_t channels = 1;
    uint32_t bits = 16;
};

void put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A PCM WAV (16-bit mono 22050 Hz unless `f` says otherwise) whose data chunk claims
// `claimed` frames and holds `held`, after the chunks in `before` (whole chunks, as bytes).
std::string wav(uint32_t claimed, uint32_t held, Format f = {}, const std::string& before = "") {
    uint32_t frame = f.channels * f.bits / 8;
    std::string s = "RIFF";
    put(s, 36 + static_cast<uint32_t>(before.size()) + claimed * frame, 4);
    s += "WAVEfmt ";
    put(s, 16, 4), put(s, 1, 2), put(s, f.channels, 2), put(s, f.rate, 4), put(s, f.rate * frame, 4), put(s, frame, 2),
        put(s, f.bits, 2);
    s += before + "data";
    put(s, claimed * frame, 4);
    for (uint32_t i = 0; i < held * frame; ++i) s.push_back(static_cast<char>(i * 397 >> 3));
    return s;
}

// A chunk of `id` claiming `claimed` bytes and holding `held`.
std::string chunk(const char* id, uint32_t claimed, uint32_t held) {
    std::string s = id;
    put(s, claimed, 4);
    return s + std::string(held, 'x');
}

}  // namespace

class ClipTest : public WorldFixture {};

TEST_F(ClipTest, WavFilesAreReadStrictly) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        float seconds;
        const char* error;  // in the error after "<path>: "
    };
    std::string riffPastEnd = wav(100, 100);
    riffPastEnd[7] = '\x7f';  // the RIFF chunk's size, 2 GB more
    const Case cases[] = {
        {"whole", wav(11025, 11025), true, 0.5f, ""},
        {"slowest", wav(800, 800, {8000, 2, 8}), true, 0.1f, ""},
        {"fastest", wav(19200, 19200, {192000, 1, 24}), true, 0.1f, ""},
        {"list_before_data", wav(2205, 2205, {}, chunk("LIST", 4, 4)), true, 0.1f, ""},
        {"header_only", wav(17640, 0), false, 0, "claims"},  // a 44-byte file claiming 0.8 s
        {"half", wav(17640, 8820), false, 0, "claims"},
        {"no_data", wav(0, 0), false, 0, "no sound data"},
        {"text", "this is not a sound", false, 0, "not a WAV file"},
        // The click sound's 4,454 bytes at 1 sample a second: 2,205 s of sound.
        {"one_hertz", wav(2205, 2205, {1, 1, 16}), false, 0, "a rate of 1 Hz"},
        {"too_fast", wav(100, 100, {384000, 1, 16}), false, 0, "a rate of 384000 Hz"},
        {"no_channels", wav(100, 100, {22050, 0, 16}), false, 0, "0 channels"},
        {"nine_channels", wav(100, 100, {22050, 9, 16}), false, 0, "9 channels"},
        {"twelve_bits", wav(100, 100, {22050, 1, 12}), false, 0, "12 bits per sample"},
        {"chunk_past_end", wav(100, 100, {}, chunk("LIST", 1u << 20, 4)), false, 0, "the 'LIST' chunk claims 1048576 bytes"},
        {"riff_past_end", riffPastEnd, false, 0, "the file claims"},
    };
    for (const Case& c : cases) {
        std::string path = dataDir() + "/" + c.name + ".wav";
        std::ofstream(path, std::ios::binary) << c.bytes;
        runtime::Clip clip;
        std::string error;
        EXPECT_EQ(runtime::ClipBank::load(path, 0, 0, clip, error), c.ok) << c.name << ": " << error;
        if (c.ok) {
            EXPECT_NEAR(clip.seconds, c.seconds, 1e-4) << c.name;
        } else {
            EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
            EXPECT_NE(error.find(c.error, path.size()), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST_F(ClipTest, ClipsAreConvertedOnceToTheOutputFormat) {
    std::string path = dataDir() + "/tone.wav";
    std::ofstream(path, std::ios::binary) << wav(22050, 22050);
    runtime::Clip clip;
    std::string error;
    ASSERT_TRUE(runtime::ClipBank::load(path, 48000, 2, clip, error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_NEAR(clip.frames, 48000, 48);
    EXPECT_EQ(clip.samples.size(), static_cast<size_t>(clip.frames) * 2);
    EXPECT_NEAR(clip.seconds, 1.0f, 1e-4);
}

// The fuzz target's committed corpus: each encoding the game reads loads and converts, each
// hostile file is refused with the reason.
TEST_F(ClipTest, TheWavCorpusLoadsOrIsRefusedWithTheReason) {
    struct Case {
        const char* file;
        const char* error;  // nullptr: loads
    } cases[] = {
        {"pcm16_mono_22050", nullptr},
        {"pcm8_stereo_8000", nullptr},
        {"pcm24_mono_192000", nullptr},
        {"list_before_data", nullptr},
        {"float32_mono_48000", nullptr},
        {"alaw_mono_8000", nullptr},
        {"ima_adpcm_mono_22050", nullptr},
        {"extensible_pcm16_stereo", nullptr},
        {"click_1_hz", "a rate of 1 Hz"},
        {"channels_0", "0 channels"},
        {"channels_9", "9 channels"},
        {"bits_12", "12 bits per sample"},
        {"chunk_past_end", "the 'LIST' chunk claims 1048576 bytes"},
        {"riff_past_end", "the file claims"},
        {"data_claims_more", "the 'data' chunk claims 200 bytes and 100 follow it"},
    };
    for (const Case& c : cases) {
        std::string path = std::string(VORMEL_WAV_CORPUS) + "/" + c.file + ".wav";
        runtime::Clip clip;
        std::string error;
        EXPECT_EQ(runtime::ClipBank::load(path, 48000, 2, clip, error), c.error == nullptr) << c.file << ": " << error;
        if (c.error) {
            EXPECT_EQ(error.find(path + ": "), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_GT(clip.frames, 0) << c.file;
        }
    }
}

// What a clip becomes in the output format is capped before any of it is made: 190 s of
// 8 kHz 8-bit mono (1.5 MB) is 290 MB at 192 kHz stereo floats.
TEST_F(ClipTest, ClipsTooLargeOnceConvertedAreRefused) {
    std::string path = dataDir() + "/long.wav";
    std::ofstream(path, std::ios::binary) << wav(1520000, 1520000, {8000, 1, 8});
    runtime::Clip clip;
    std::string error;
    EXPECT_TRUE(runtime::ClipBank::load(path, 0, 0, clip, error)) << error;  // its length is known
    EXPECT_NEAR(clip.seconds, 190, 1e-3);
    EXPECT_TRUE(runtime::ClipBank::load(path, 48000, 2, clip, error)) << error;  // 73 MB
    runtime::Clip big;
    EXPECT_FALSE(runtime::ClipBank::load(path, 192000, 2, big, error));
    EXPECT_EQ(error, path + ": 190 s of sound, more than 256 MB once converted");
    EXPECT_TRUE(big.samples.empty());
}

// The Ogg Vorbis fuzz target's committed corpus: the sounds load with their lengths and
// convert; each hostile file is refused with the reason, and what is too long once
// converted is refused before it is made.
TEST_F(ClipTest, TheOggCorpusLoadsOrIsRefusedWithTheReason) {
    struct Case {
        const char* file;
        float seconds;      // when it loads
        const char* error;  // nullptr: loads
        int rate = 48000;
    } cases[] = {
        {"mono_22050", 1.0f, nullptr},
        {"stereo_44100", 0.1f, nullptr},
        {"mono_8000", 0.3f, nullptr},
        {"two_links", 1.5f, nullptr},
        {"silence_180_s_8000", 180, nullptr, 0},  // its length only
        {"silence_180_s_8000", 0, "s of sound, more than 256 MB once converted", 192000},
        {"channels_3", 0, "3 channels (a sound has 1 or 2)"},
        {"claims_1_hz", 0, "a rate of 1 Hz"},
        {"links_differ", 0, "stream links of different formats"},
        {"damaged_page", 0, "a damaged page 4517 bytes in (its checksum or header is wrong)"},
        {"page_missing", 0, "a page is missing 3424 bytes in"},
        {"damaged_header", 0, "the stream is damaged after 0 s (a header or a link)"},
        {"not_vorbis", 0, "an Ogg stream that holds no Vorbis sound"},
        {"headers_cut", 0, "the file ends inside a page, 58 bytes in"},
    };
    for (const Case& c : cases) {
        std::string path = std::string(VORMEL_OGG_CORPUS) + "/" + c.file + ".ogg";
        runtime::Clip clip;
        std::string error;
        int channels = c.rate > 0 ? 2 : 0;
        EXPECT_EQ(runtime::ClipBank::load(path, c.rate, channels, clip, error), c.error == nullptr) << c.file << ": " << error;
        if (c.error) {
            EXPECT_EQ(error.find(path + ": "), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_TRUE(clip.samples.empty()) << c.file;
        } else {
            EXPECT_NEAR(clip.seconds, c.seconds, 1e-4) << c.file;
            EXPECT_EQ(clip.frames, c.rate > 0 ? static_cast<int>(std::lround(c.seconds * c.rate)) : 0) << c.file;
        }
    }
}

// A clip is named without its format: the Ogg Vorbis file where there is one, else the WAV.
TEST_F(ClipTest, AClipIsTheOggFileElseTheWav) {
    std::string folder = dataDir() + "/sounds";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(VORMEL_OGG_CORPUS) + "/mono_22050.ogg", folder + "/both.ogg");
    std::ofstream(folder + "/both.wav", std::ios::binary) << wav(22050, 22050);
    std::ofstream(folder + "/wav_only.wav", std::ios::binary) << wav(11025, 11025);
    runtime::ClipBank bank(context().log, folder);
    ASSERT_TRUE(bank.find("both"));
    EXPECT_NEAR(bank.find("both")->seconds, 1.0f, 1e-4);
    ASSERT_TRUE(bank.find("wav_only"));
    EXPECT_NEAR(bank.find("wav_only")->seconds, 0.5f, 1e-4);
    EXPECT_FALSE(bank.find("neither"));
    EXPECT_TRUE(logged("Audio clip 'neither': cannot read " + folder + "/neither.ogg"));
}

TEST_F(ClipTest, ClipNamesThatLeaveTheSoundsFolderAreRefused) {
    for (std::string name : {"../sounds/vormel_laugh", "/etc/hostname", "a//b", "..", "sub\\clip"}) {
        EXPECT_LT(context().audioDevice->clipLength(name), 0) << name;
        bool named = false;
        for (const auto& l : context().log.lines()) named |= l.text.rfind("Audio clip '" + name + "': ", 0) == 0;
        EXPECT_TRUE(named) << name;
    }
    // From scene data: a source that would play a file outside the folder plays nothing.
    load(nlohmann::json::array({scene::object(
        "Speaker", scene::vec(0, 0, 0),
        nlohmann::json::array({{{"type", "AudioSource"}, {"clip", "../scenes/GamePlay"}, {"playOnAwake", true}}}))}));
    EXPECT_FALSE(get<engine::AudioSource>("Speaker").isPlaying());
    EXPECT_TRUE(logged("Audio clip '../scenes/GamePlay': \"../scenes/GamePlay\" leaves the content folder or has an empty part"));
}
