// Vormel's sight fan, the attack and the death, on a real Bullet world.
#include <cmath>

#include "game/enemy/VormelDetection.h"
#include "runtime/audio/null_audio_output.h"
#include "tests/game/enemy_scene.h"

using scene::json;
using scene::vec;

// Places Vormel and the player at chosen angles and distances and checks what the sight rays meet,
// when the attack starts and how the death follows. `meets` casts one ray by hand and reads its
// hit, while the later tests run whole frames and judge by flags, active objects and the clips the
// null audio device has recorded. `playerDead` is static and outlives a scene load, so a test that
// loads a second scene for another death clears it first.
class EnemySightTest : public WorldFixture {
protected:
    VormelDetection& sight() { return get<VormelDetection>("Vormel"); }
    // Whether the single ray at `angle` meets the player.
    bool meets(float angle) {
        sight().rayCaster(angle);
        // A ray that meets nothing leaves no object, so the pointer is tested before the name.
        return sight().hit.object && sight().hit.object->name() == "Player";
    }
    int plays(const std::string& clip) {
        auto* out = dynamic_cast<runtime::NullAudioOutput*>(context().audioDevice);
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise; recorded entries carry the name of
        // the sounding object before the clip.
        for (const auto& p : out->played()) n += p == "Vormel: " + clip;
        return n;
    }
};

TEST_F(EnemySightTest, TheFanLeavesAGapAheadAndSeesBehindTwice) {
    struct Case { float playerAngle; std::vector<float> seenBy; };
    const std::vector<float> fan{20, 40, 60, 80, 100, 120, 140, 160, 180, -20, -40, -60, -80, -100, -120, -140, -160, -180};
    // At 6 m, rays 20 degrees apart lie about 2.1 m from each other, so a player at 90 stands
    // unseen between 80 and 100. The rays at 180 and -180 point the same way, hence two hits.
    for (const Case& c : {Case{0, {}}, Case{20, {20}}, Case{-60, {-60}}, Case{180, {180, -180}}, Case{90, {}}}) {
        load(scene::vormelAndPlayer(scene::atAngle(c.playerAngle, 6)));
        std::vector<float> seen;
        for (float a : fan)
            if (meets(a)) seen.push_back(a);
        EXPECT_EQ(seen, c.seenBy) << "player at " << c.playerAngle << " degrees";
    }
}

TEST_F(EnemySightTest, AWallHidesThePlayer) {
    load(scene::vormelAndPlayer(scene::atAngle(20, 6), json::array({scene::wall("Wall", scene::atAngle(20, 3), vec(2, 4, 0.2f))})));
    EXPECT_FALSE(meets(20));
    EXPECT_EQ(sight().hit.object->name(), "Wall");
}

TEST_F(EnemySightTest, SeeingLaughsWhenSilentAndChases) {
    load(scene::vormelAndPlayer(scene::atAngle(40, 6)));
    frames(1);
    EXPECT_EQ(plays("vormel_laugh"), 1) << "one laugh although the frame's ray met the player";
    EXPECT_EQ(physics().debugLines().size(), 18u) << "one green line per sight ray";
    EXPECT_TRUE(get<engine::NavMeshAgent>("Vormel").hasDestination_ || !navigation().hasMesh());
    // The waits stop at about 1.3 s and 1.6 s, on either side of the end of the first laugh.
    seconds(1.3f);
    EXPECT_EQ(plays("vormel_laugh"), 1) << "a laugh already playing is not restarted";
    seconds(0.3f);
    EXPECT_EQ(plays("vormel_laugh"), 2) << "the source fell silent: it laughs again";
    EXPECT_FALSE(VormelDetection::playerDead) << "6 m is too far to attack";
}

TEST_F(EnemySightTest, AttackReachIsOnePointFiveMetres) {
    // The capsule's surface lies 0.3 m before its centre along the ray.
    struct Case { float surface; bool attacked; };
    // The limit is inclusive: a surface at 1.5 m puts the centre at 1.8 m and still attacks.
    for (Case c : {Case{1.49f, true}, Case{1.5f, true}, Case{1.51f, false}}) {
        load(scene::vormelAndPlayer(scene::atAngle(20, c.surface + 0.3f)));
        frames(1);
        EXPECT_EQ(sight().playerDeath, c.attacked) << c.surface << " m";
        EXPECT_EQ(get<engine::NavMeshAgent>("Vormel").isStopped(), c.attacked);
        EXPECT_EQ(find("Controls").activeSelf(), !c.attacked);
        EXPECT_EQ(get<engine::Animator>("Vormel").GetBool("attack"), c.attacked);
    }
}

TEST_F(EnemySightTest, TheDeathFollowsOneSecondLaterOnceWhateverThePlayerDoes) {
    load(scene::vormelAndPlayer(scene::atAngle(20, 1.6f)));
    frames(1);
    ASSERT_TRUE(sight().playerDeath);
    find("Player").setPosition(engine::Vec3(20, 0, 20));  // walks away at once
    // 0.9 s and then 1.1 s bracket the one-second delay.
    seconds(0.9f);
    EXPECT_TRUE(find("Player").activeSelf());
    EXPECT_FALSE(VormelDetection::playerDead);
    seconds(0.2f);
    EXPECT_FALSE(find("Player").activeSelf());
    EXPECT_FALSE(find("Player/Camera").activeInHierarchy());
    EXPECT_TRUE(find("BloodScreen").activeSelf());
    EXPECT_TRUE(VormelDetection::playerDead);
    EXPECT_EQ(plays("vormel_hard_laugh"), 1);
    int bodies = 0;
    for (auto* r : world().roots())
        if (r->name() == "PlayerBody(Clone)") {
            ++bodies;
            EXPECT_TRUE(r->activeInHierarchy());
            // The body appears where the player is at the moment of death, x = 20, not where the
            // attack began.
            EXPECT_NEAR(r->position().x, 20, 1e-4);
        }
    EXPECT_EQ(bodies, 1);
    seconds(2);
    EXPECT_EQ(plays("vormel_hard_laugh"), 1) << "one death per component";
}

TEST_F(EnemySightTest, ANewSceneCanKillAgain) {
    load(scene::vormelAndPlayer(scene::atAngle(20, 1.6f)));
    seconds(1.2f);
    ASSERT_TRUE(VormelDetection::playerDead);
    // Without this the last check would pass on the first death's flag.
    VormelDetection::playerDead = false;  // the day counter handles the death
    load(scene::vormelAndPlayer(scene::atAngle(20, 1.6f)));
    seconds(1.2f);
    EXPECT_TRUE(VormelDetection::playerDead);
}
