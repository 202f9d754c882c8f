// The SDL mixer on a real world and camera: what the audio callback produced, measured.
#include "tests/runtime/audio/sound_fixture.h"

using scene::json;
using scene::vec;

// The tests load a small scene, or start a whole one, set sources playing, then record what the
// mixer's callback writes and compare how loud the two channels are. A source is started before
// record(), which keeps the game's frames running while it waits for the capture to fill.
class SoundTest : public SoundFixture {};

TEST_F(SoundTest, ALaughBehindOnTheLeftIsLouderOnTheLeft) {
    // The source stands 3 m to the left of the listener and 3 m behind it, at the same height.
    load(json::array({listener(), speaker("Vormel", vec(-3, 1, -3))}));
    get<engine::AudioSource>("Vormel").PlayOneShot(engine::AudioClip{"vormel_laugh"});
    std::vector<float> mix = record(1.0f);
    keepRecording("laugh_behind_left", mix, output().rate());
    Levels l = levels(mix);
    EXPECT_GT(l.left, 0.02);
    EXPECT_GT(l.left, 2.5 * l.right);
}

TEST_F(SoundTest, FartherIsQuieterAndPastTheRangeSilent) {
    load(json::array({listener(), speaker("Near", vec(0, 1, 2)), speaker("Far", vec(0, 1, 8)), speaker("Gone", vec(0, 1, 40))}));
    double level[3];
    const char* names[3] = {"Near", "Far", "Gone"};
    for (int i = 0; i < 3; ++i) {
        auto& s = get<engine::AudioSource>(names[i]);
        s.clip.name = "house_drone";  // a steady loop
        s.loop = true;
        s.Play();
        level[i] = levels(record(0.5f)).left;
        s.Stop();
    }
    EXPECT_NEAR(level[1] / level[0], 2.0 / 8.0, 0.05);  // minDistance / distance
    EXPECT_EQ(level[2], 0.0);
}

TEST_F(SoundTest, GlobalVolumeAndSettingsScaleTheMixAndPauseSilencesIt) {
    load(json::array({listener(), speaker("Drone", vec(0, 0, 0), false)}));
    auto& drone = get<engine::AudioSource>("Drone");
    drone.clip.name = "house_drone";
    drone.loop = true;
    // The same stretch of the loop each time: from its start, once the volume has reached
    // the callback.
    auto level = [&] {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        drone.Play();
        return levels(record(0.5f)).left;
    };
    double full = level();
    ASSERT_GT(full, 0.05);
    struct Case {
        float audio, master, effects, source;
        bool paused;
        double ratio;
    };
    for (const Case& c : {Case{0.5f, 1, 1, 1, false, 0.5}, Case{1, 0.5f, 0.5f, 1, false, 0.25}, Case{1, 1, 1, 0.5f, false, 0.5},
                          Case{1, 1, 1, 1, true, 0.0}, Case{1, 1, 1, 1, false, 1.0}}) {
        context().audio->setVolume(c.audio);
        context().settings.masterVolume = c.master;
        context().settings.effectsVolume = c.effects;
        drone.volume = c.source;
        context().audio->setPaused(c.paused);
        EXPECT_NEAR(level() / full, c.ratio, 0.05)
            << c.audio << " " << c.master << " " << c.effects << " " << c.source << " " << c.paused;
    }
    EXPECT_TRUE(drone.isPlaying());  // a loop plays on across the pause
}

// With no camera in the scene a sound at a place is not heard (not at full loudness from
// nowhere), while a sound heard the same everywhere is; a loop playing on comes in as
// heard from the camera once one shows.
TEST_F(SoundTest, ASoundAtAPlaceIsSilentUntilAListenerComes) {
    json ears = listener(vec(0, 1, 0));
    ears["active"] = false;
    load(json::array({ears, speaker("Vormel", vec(0, 1, 2)), speaker("Music", vec(0, 1, 2), false)}));
    auto loop = [&](const char* name) -> engine::AudioSource& {
        auto& s = get<engine::AudioSource>(name);
        s.clip.name = "house_drone";
        s.loop = true;
        return s;
    };
    engine::AudioSource& vormel = loop("Vormel");
    engine::AudioSource& music = loop("Music");
    music.Play();
    double everywhere = levels(record(0.5f)).left;
    ASSERT_GT(everywhere, 0.02) << "the mixer plays without a listener";
    music.Stop();
    vormel.Play();
    std::vector<float> alone = record(0.5f);
    keepRecording("no_listener", alone, output().rate());
    EXPECT_EQ(levels(alone).left + levels(alone).right, 0.0) << "heard from nowhere";
    find("Listener").setActive(true);
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_NEAR(levels(record(0.5f)).left / everywhere, 0.5, 0.05) << "2 m from the camera: minDistance / distance";
}

class FallbackTest : public SoundFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, which passes it to SDL through the environment while it
        // builds the host.
        driver_ = "no_such_driver";
        SoundFixture::SetUp();
    }
};

TEST_F(FallbackTest, AMissingDriverFallsBackToTheDummyOne) {
    EXPECT_TRUE(output().waitForDevice());
    EXPECT_EQ(output().driver(), "dummy");
    bool warned = false;
    for (const auto& l : context().log.lines()) warned |= l.text.rfind("Audio: no sound device", 0) == 0;
    EXPECT_TRUE(warned);
    load(json::array({listener(), speaker("Vormel", vec(0, 1, 1))}));
    get<engine::AudioSource>("Vormel").PlayOneShot(engine::AudioClip{"vormel_laugh"});
    EXPECT_GT(levels(record(0.3f)).left, 0.02);
}

// The device opens on a thread of its own once the first frame has run: a sound started
// before then waits and is heard whole, as loud as the same sound started on the open device.
class LateDeviceTest : public SoundFixture {
protected:
    void SetUp() override {
        waitForDevice_ = false;
        SoundFixture::SetUp();
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        SoundFixture::TearDown();
    }
};

TEST_F(LateDeviceTest, ASoundStartedBeforeTheDeviceOpensIsHeardWhole) {
    load(json::array({listener(), speaker("Vormel", vec(0, 1, 1))}));
    EXPECT_FALSE(output().open());  // no frame has run yet
    float seconds = output().clipLength("vormel_laugh");
    ASSERT_GT(seconds, 0.2f);
    auto& source = get<engine::AudioSource>("Vormel");
    source.PlayOneShot(engine::AudioClip{"vormel_laugh"});
    std::vector<float> early = record(seconds + 0.3f);
    ASSERT_TRUE(output().open());
    EXPECT_EQ(output().driver(), "dummy");
    source.PlayOneShot(engine::AudioClip{"vormel_laugh"});
    std::vector<float> onTime = record(seconds + 0.3f);
    keepRecording("before_the_device", early, output().rate());
    EXPECT_GT(levels(early).left, 0.02);
    EXPECT_NEAR(levels(early).left / levels(onTime).left, 1.0, 0.05);
}

TEST_F(SoundTest, TheHouseIsHeardThroughTheMixer) {
    ASSERT_TRUE(host().start("GamePlay"));
    std::vector<float> mix = record(4.0f);  // the drone, and the sting once the intro shows
    keepRecording("house", mix, output().rate());
    Levels l = levels(mix);
    EXPECT_GT(l.left, 0.02);
    EXPECT_NEAR(l.left, l.right, 0.01);  // the drone and the sting are heard alike on both sides
}

// A death as the player hears it, at the house's own volumes: the drone, running steps at
// the feet and a door nearby, then both laughs from a metre away. The mix never reaches
// full scale, and the laugh stays the loudest thing heard.
TEST_F(SoundTest, ADeathOverTheHouseNeverReachesFullScaleAndTheLaughIsTheLoudest) {
    load(json::array({listener(vec(0, 1.6f, 0)), speaker("Drone", vec(0, 1.6f, 0), false), speaker("Feet", vec(0, 0, 0)),
                      speaker("Door", vec(-1.5f, 1, 1.5f)), speaker("Vormel", vec(0.3f, 1.6f, 1))}));
    auto& drone = get<engine::AudioSource>("Drone");
    drone.clip.name = "house_drone";
    drone.loop = true;
    drone.volume = 0.35f;
    drone.Play();
    auto& feet = get<engine::AudioSource>("Feet");
    feet.clip.name = "footstep_run";
    feet.loop = true;
    feet.volume = 0.6f;
    feet.Play();
    get<engine::AudioSource>("Door").PlayOneShot(engine::AudioClip{"door_open"});
    std::vector<float> before = record(1.0f);
    auto& vormel = get<engine::AudioSource>("Vormel");
    vormel.minDistance = 4;
    vormel.PlayOneShot(engine::AudioClip{"vormel_laugh"});
    vormel.PlayOneShot(engine::AudioClip{"vormel_hard_laugh"});
    std::vector<float> death = record(1.5f);
    std::vector<float> all = before;
    all.insert(all.end(), death.begin(), death.end());
    keepRecording("death", all, output().rate());
    auto peak = [](const std::vector<float>& v) {
        float p = 0;
        for (float s : v) p = std::max(p, std::fabs(s));
        return p;
    };
    int fullScale = 0;
    for (float s : all) fullScale += std::fabs(s) >= 32767.0f / 32768.0f;
    EXPECT_EQ(fullScale, 0);
    EXPECT_GT(peak(death), 1.5f * peak(before)) << "the laugh is the loudest sound";
}
