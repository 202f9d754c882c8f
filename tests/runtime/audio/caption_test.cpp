// Captions of the sounds that matter: their direction from the listener, and the lines the
// audio output keeps as clips start (headless, on the null output).
#include <fstream>

#include "runtime/audio/captions.h"
#include "runtime/audio/null_audio_output.h"
#include "runtime/host/game_host.h"
#include "runtime/host/temp_folder.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::vec;

TEST(CaptionDirection, ByTheSoundsPlaceAroundTheListener) {
    struct Case {
        engine::Vec3 forward, source;
        const char* words;
    };
    const engine::Vec3 north(0, 0, 1), east(1, 0, 0);
    const Case cases[] = {
        {north, {0, 0, 5}, "ahead"},
        {north, {3, 0, 5}, "ahead"},  // 31 degrees off
        {north, {5, 0, 3}, "right"},  // 59 degrees off
        {north, {-4, 2, 0}, "left"},  // height does not count
        {north, {-3, 0, -3.2f}, "behind you"},
        {north, {0, 0, -0.3f}, ""},  // at the listener
        {north, {0, 6, 0}, ""},      // straight above
        {east, {5, 0, 0}, "ahead"},  // facing +x, +z is on the left
        {east, {0, 0, 5}, "left"},
        {east, {0, 0, -5}, "right"},
        {east, {-5, 0, 1}, "behind you"},
        {{0, -1, 1}, {0, 0, 5}, "ahead"},  // looking down does not turn it
    };
    for (const Case& c : cases)
        EXPECT_EQ(runtime::captionDirection({0, 0, 0}, c.forward, c.source), c.words)
            << c.source.x << " " << c.source.y << " " << c.source.z;
}

// The caption table is content: every clip it names is a sound of the folder, and a
// table that names one that is not fails at load with the file, the entry and the clip.
TEST(CaptionTable, TheGamesTableNamesOnlyClipsThatExist) {
    runtime::Captions captions;
    EXPECT_TRUE(captions.loadTable(runtime::findContentDir(nullptr) + "/sounds").empty());
    EXPECT_EQ(captions.words("vormel_laugh"), "Vormel laughs");
    EXPECT_EQ(captions.words("house_drone"), "");
}

TEST(CaptionTable, AnUnknownClipFailsAtLoadAndTheRestStay) {
    runtime::TempFolder sounds("vormel-captions");
    ASSERT_TRUE(sounds.ok());
    std::ofstream(sounds.path() + "/creak.wav") << "RIFF";
    std::ofstream(sounds.path() + "/captions.json") << R"({"captions": [
        {"clip": "creak", "words": "a floorboard creaks"},
        {"clip": "vormel_sneeze", "words": "Vormel sneezes"},
        {"clip": "../creak", "words": "outside"},
        {"clip": "creak"},
        {"clip": "creak", "words": "again"}]})";
    engine::Context context;
    runtime::NullAudioOutput output(context, sounds.path());  // reads the table as it starts
    std::vector<std::string> errors;
    for (const auto& line : context.log.lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    const std::string file = "captions: " + sounds.path() + "/captions.json: ";
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], file + "caption 2: clip 'vormel_sneeze' does not exist (no " + sounds.path() + "/vormel_sneeze.ogg)");
    EXPECT_EQ(errors[1].rfind(file + "caption 3: clip '../creak': ", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2], file + "caption 4: needs a \"clip\" and its \"words\", both text");
    EXPECT_EQ(errors[3], file + "caption 5: clip 'creak' is captioned twice; the first words stay");
    EXPECT_EQ(output.captions().words("creak"), "a floorboard creaks");
    EXPECT_EQ(output.captions().words("vormel_sneeze"), "");
}

TEST(CaptionTable, AFileThatIsNotATableIsRefused) {
    runtime::TempFolder sounds("vormel-captions");
    ASSERT_TRUE(sounds.ok());
    const std::pair<const char*, const char*> cases[] = {
        {R"({"captions": [)", "syntax error"},
        {R"(["door_open"])", "not a caption table"},
    };
    for (const auto& [text, why] : cases) {
        std::ofstream(sounds.path() + "/captions.json") << text;
        runtime::Captions captions;
        std::vector<std::string> problems = captions.loadTable(sounds.path());
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_NE(problems[0].find(why), std::string::npos) << problems[0];
    }
}

class CaptionTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        json cam = scene::object("Eyes", vec(0, 1.6f, 0), json::array({{{"type", "Camera"}}}));
        cam["tag"] = "MainCamera";
        auto speaker = [](const std::string& name, json at) {
            return scene::object(name, at, json::array({{{"type", "AudioSource"}, {"spatial", true}}}));
        };
        load(json::array({cam, speaker("Behind", vec(0.5f, 0, -6)), speaker("Left", vec(-4, 0, 1)),
                          scene::object("Here", vec(0, 0, 0), json::array({{{"type", "AudioSource"}}}))}));
    }
    void play(const std::string& object, const std::string& clip) {
        get<engine::AudioSource>(object).PlayOneShot(engine::AudioClip{clip});
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& c : host().captions().visible()) out.push_back(c.text);
        return out;
    }
};

TEST_F(CaptionTest, ACaptionedClipShowsWithItsDirection) {
    play("Behind", "vormel_laugh");
    play("Left", "door_open");
    play("Here", "stool_drop");   // not spatial: no direction
    play("Left", "house_drone");  // not captioned
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Vormel laughs, behind you]", "[a door creaks, left]", "[a stool falls]"}));
    play("Left", "vormel_laugh");  // the same words again: one line, the new direction, last
    EXPECT_EQ(lines(), (std::vector<std::string>{"[a door creaks, left]", "[a stool falls]", "[Vormel laughs, left]"}));
}

TEST_F(CaptionTest, LinesLastTheirClipAndStandStillWhilePaused) {
    play("Behind", "vormel_hard_laugh");  // 2.5 s
    play("Left", "door_open");            // 0.8 s: shown the minimum
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NEAR(host().captions().visible()[0].secondsLeft, 2.5f, 1e-3);
    EXPECT_NEAR(host().captions().visible()[1].secondsLeft, runtime::Captions::kMinSeconds, 1e-3);
    context().audio->setPaused(true);
    seconds(10);
    EXPECT_EQ(lines().size(), 2u);
    context().audio->setPaused(false);
    context().time.setTimeScale(0);  // captions run in real time
    seconds(2.4f);
    EXPECT_EQ(lines().size(), 2u);
    seconds(0.2f);
    EXPECT_TRUE(lines().empty());
}

TEST_F(CaptionTest, AShownLineKeepsItsSideAsTheListenerTurnsAndWalks) {
    engine::SceneObject& eyes = find("Eyes");
    play("Left", "vormel_laugh");  // from (-4, 0, 1)
    play("Here", "stool_drop");    // no place: no side, whatever the listener does
    frames(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Vormel laughs, left]", "[a stool falls]"}));
    struct Case {
        float yaw;
        engine::Vec3 at;
        const char* line;
    } cases[] = {
        {-90, {0, 1.6f, 0}, "[Vormel laughs, ahead]"},      // turned left, to face it
        {90, {0, 1.6f, 0}, "[Vormel laughs, behind you]"},  // turned round
        {90, {-8, 1.6f, 1}, "[Vormel laughs, ahead]"},      // walked past it, facing back
        {0, {-4, 1.6f, 0.8f}, ""},                          // standing where it was heard
    };
    for (const Case& c : cases) {
        eyes.setRotation(engine::euler(0, c.yaw, 0));
        eyes.setPosition(c.at);
        frames(1);
        EXPECT_EQ(lines(), (std::vector<std::string>{*c.line ? c.line : "[Vormel laughs]", "[a stool falls]"})) << c.yaw;
    }
    eyes.setRotation(engine::euler(0, 0, 0));
    eyes.setPosition({0, 1.6f, 0});
    frames(1);
    eyes.setActive(false);  // no listener: the last side stays
    frames(1);
    EXPECT_EQ(lines()[0], "[Vormel laughs, left]");
}
