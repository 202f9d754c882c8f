// Audio sources on the null output: clip lengths from the WAV files, playing measured
// in real time, the global pause holding the clock.
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

// Plays clips from one Speaker object and checks isPlaying as time passes. SetUp gives the source
// the clip vormel_laugh, 1.5 s long, and the timing tests step to either side of that mark. Clip
// lengths come from the audio device, the global pause from the context's audio.
class AudioTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        load(json::array(
            {object("Speaker", vec(0, 0, 0), json::array({json{{"type", "AudioSource"}, {"clip", "vormel_laugh"}}}))}));
    }
    engine::AudioSource& source() { return get<engine::AudioSource>("Speaker"); }
};

TEST_F(AudioTest, ClipLengthsComeFromTheirFiles) {
    EXPECT_NEAR(context().audioDevice->clipLength("vormel_laugh"), 1.5f, 1e-3);
    EXPECT_NEAR(context().audioDevice->clipLength("vormel_hard_laugh"), 2.5f, 1e-3);
    EXPECT_LT(context().audioDevice->clipLength("no_such_clip"), 0);
    EXPECT_TRUE(logged("Audio clip 'no_such_clip': cannot read " + host().options().contentDir + "/sounds/no_such_clip.ogg"));
}

TEST_F(AudioTest, PlaysForItsClipLengthInRealTime) {
    source().PlayOneShot(engine::AudioClip{"vormel_laugh"});
    EXPECT_TRUE(source().isPlaying());
    context().time.setTimeScale(0);  // game time stops; sound goes on
    // Steps of 1.4 s and 0.2 s bracket the clip's end at 1.5 s: still playing, then over at 1.6 s.
    seconds(1.4f);
    EXPECT_TRUE(source().isPlaying());
    seconds(0.2f);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioTest, GlobalPauseHoldsPlayback) {
    source().Play();
    seconds(0.5f);
    context().audio->setPaused(true);
    seconds(5);
    EXPECT_TRUE(source().isPlaying());
    context().audio->setPaused(false);
    // Half a second played before the pause and the 5 s within it do not count, so 1.1 s more
    // makes 1.6 s, past the end.
    seconds(1.1f);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioTest, AMissingClipPlaysNothing) {
    source().PlayOneShot(engine::AudioClip{"no_such_clip"});
    EXPECT_FALSE(source().isPlaying());
}
