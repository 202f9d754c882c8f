// Clips as the audio outputs load them: SDL decoding, strict about WAV files that claim more
// sound than they hold, and clip names from scene data kept inside the sounds folder.
#include <fstream>

#include "runtime/audio/clip_bank.h"
#include "tests/fixtures/world_fixture.h"

namespace {

// A 16-bit mono 22050 Hz WAV whose data chunk claims `claimed` frames and holds `held`.
std::string wav(uint32_t claimed, uint32_t held) {
    std::string s;
    auto put = [&s](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    s += "RIFF";
    put(36 + claimed * 2, 4);
    s += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
    s += "data";
    put(claimed * 2, 4);
    for (uint32_t i = 0; i < held; ++i) put(static_cast<uint16_t>(i * 397), 2);
    return s;
}

}  // namespace

class ClipTest : public WorldFixture {};

TEST_F(ClipTest, WavFilesAreReadStrictly) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        float seconds;
        const char* error;  // the end of the error after "<path>: "
    };
    const Case cases[] = {
        {"whole", wav(11025, 11025), true, 0.5f, ""},
        {"header_only", wav(17640, 0), false, 0, nullptr},  // a 44-byte file claiming 0.8 s
        {"half", wav(17640, 8820), false, 0, nullptr},
        {"no_data", wav(0, 0), false, 0, nullptr},
        {"text", "this is not a sound", false, 0, nullptr},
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
            EXPECT_GT(error.size(), path.size() + 2) << c.name;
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
