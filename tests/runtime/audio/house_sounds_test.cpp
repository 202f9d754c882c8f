// The house's sounds where they belong, on the committed gameplay scene (null output): the
// drone from the start, the sting with the intro, the padlock and the beep as locks open,
// the shot as the dart is thrown, and their captions.
#include "game/player/Detection.h"
#include "game/player/DoorLockController.h"
#include "runtime/audio/null_audio_output.h"
#include "tests/fixtures/world_fixture.h"

class HouseSoundsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_TRUE(host().start("GamePlay"));
    }
    // Clips started so far whose entry ends with ": clip", by the source's path.
    std::vector<std::string> played(const std::string& clip) {
        std::vector<std::string> out;
        std::string end = ": " + clip;
        for (const auto& p : dynamic_cast<runtime::NullAudioOutput&>(*context().audioDevice).played())
            if (p.size() > end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0)
                out.push_back(p.substr(0, p.size() - end.size()));
        return out;
    }
    // A caption line with these words (and any direction).
    bool captioned(const std::string& words) {
        for (const auto& c : host().captions().visible())
            if (c.text.rfind("[" + words, 0) == 0) return true;
        return false;
    }
};

TEST_F(HouseSoundsTest, TheDroneLoopsAndTheStingComesWithTheIntro) {
    frames(1);
    EXPECT_EQ(played("house_drone"), std::vector<std::string>{"House"});
    EXPECT_TRUE(find("House").getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_TRUE(played("intro_sting").empty());
    seconds(2.5f);  // the day's panel, then the intro
    EXPECT_EQ(played("intro_sting"), std::vector<std::string>{"IntroCamera"});
    seconds(20);
    EXPECT_TRUE(find("House").getComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(HouseSoundsTest, LocksOpeningAndTheDartSound) {
    frames(1);
    auto& locks = get<DoorLockController>("Locks");
    locks.DropLock(find("Padlocks/0").getComponent<engine::Rigidbody>());
    frames(2);
    EXPECT_EQ(played("padlock"), std::vector<std::string>{"Padlocks/0"});
    EXPECT_TRUE(captioned("a padlock drops"));
    locks.DoorCon[2].keyPick = true;
    locks.DegitalLockUnlock();
    EXPECT_EQ(played("lock_beep"), std::vector<std::string>{"DigitalLock/GreenMeter"});

    find("FPSPlayer/Player/MainCamera/Gun").setActive(true);
    get<Detection>("FPSPlayer/Player").ThrowInjecion(&find("FPSPlayer/Player/MainCamera/Gun/DartSpawn"));
    EXPECT_EQ(played("dart_shot").size(), 1u);
    EXPECT_TRUE(captioned("the dart gun fires"));
}
