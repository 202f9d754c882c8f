// The runtime's sound components, on the null output: footsteps that follow their object's
// motion, and the sound of a held body let go.
#include "runtime/audio/null_audio_output.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::vec;

class SoundComponentsTest : public WorldFixture {
protected:
    int playedCount(const std::string& entry) {
        int n = 0;
        for (const auto& p : dynamic_cast<runtime::NullAudioOutput&>(*context().audioDevice).played()) n += p == entry;
        return n;
    }
};

TEST_F(SoundComponentsTest, FootstepsFollowWalkingAndRunning) {
    load(json::array({scene::object(
        "Player", vec(0, 0, 0),
        json::array(
            {{{"type", "AudioSource"}},
             {{"type", "Footsteps"}, {"source", "@Player"}, {"walkClip", "footstep_walk"}, {"runClip", "footstep_run"}}}))}));
    engine::SceneObject& player = find("Player");
    auto walk = [&](float speed, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            player.setPosition(player.position() + engine::Vec3(speed / 60, 0, 0));
            frames(1);
        }
    };
    struct Case {
        float speed, seconds;
        int walkSteps, runSteps;
    };
    // 3 m/s over 6 s is 18 m: a step half a stride in, then one each 1.4 m.
    for (const Case& c : {Case{0, 3, 0, 0}, Case{3, 6, 13, 0}, Case{5.5f, 6, 0, 18}, Case{0.2f, 5, 0, 0}}) {
        int walked = playedCount("Player: footstep_walk"), ran = playedCount("Player: footstep_run");
        walk(c.speed, c.seconds);
        EXPECT_NEAR(playedCount("Player: footstep_walk") - walked, c.walkSteps, 1) << c.speed;
        EXPECT_NEAR(playedCount("Player: footstep_run") - ran, c.runSteps, 1) << c.speed;
    }
    // A jump across the house (a hiding place, a respawn) is no step; nor is standing still
    // while game time stands still.
    int before = playedCount("Player: footstep_walk");
    player.setPosition(engine::Vec3(30, 0, 0));
    frames(1);
    context().time.setTimeScale(0);
    walk(3, 2);
    EXPECT_EQ(playedCount("Player: footstep_walk"), before);
}

TEST_F(SoundComponentsTest, AReleasedPadlockSoundsOnce) {
    load(json::array({scene::floor(), scene::object("Padlock", vec(0, 1.2f, 0),
                                                    json::array({{{"type", "BoxCollider"}, {"size", vec(0.2f, 0.3f, 0.1f)}},
                                                                 {{"type", "Rigidbody"}, {"isKinematic", true}},
                                                                 {{"type", "AudioSource"}},
                                                                 {{"type", "ReleaseSound"}, {"clip", "padlock"}}}))}));
    frames(30);
    EXPECT_EQ(playedCount("Padlock: padlock"), 0);
    get<engine::Rigidbody>("Padlock").setKinematic(false);
    frames(60);
    EXPECT_EQ(playedCount("Padlock: padlock"), 1);
    EXPECT_LT(find("Padlock").position().y, 1.0f);  // it fell
}
