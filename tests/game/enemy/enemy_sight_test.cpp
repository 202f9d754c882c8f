// Vormel's sight fan, the attack and the death, on a real Bullet world.
#include <cmath>

#include "game/enemy/VormelControl.h"
#include "game/enemy/VormelDetection.h"
#include "runtime/audio/null_audio_output.h"
#include "runtime/navigation/navigation_backend.h"
#include "tests/game/enemy/enemy_scene.h"

using scene::json;
using scene::vec;

// Puts Vormel and a player into small scenes and checks what one ray, one frame or a timed run
// does to them. Tests of a single ray call rayCaster and read what it leaves in the component's
// hit; the others advance frames and read debug lines, played clips, active flags and the static
// playerDead. Tests with several rows load a new scene per row, and sight() looks the component up
// on every call, so no reference to it outlives its scene.
class EnemySightTest : public WorldFixture {
protected:
    VormelDetection& sight() { return get<VormelDetection>("Vormel"); }
    // Whether the single ray at `angle` meets the player.
    bool meets(float angle) {
        // This is the component's real step with its side effects: a player close enough is
        // attacked by this call too. The result stays in hit, where a ray into empty space leaves
        // no object, hence the null test before the name.
        sight().rayCaster(angle);
        return sight().hit.object && sight().hit.object->name() == "Player";
    }
    int plays(const std::string& clip) {
        auto* out = dynamic_cast<runtime::NullAudioOutput*>(context().audioDevice);
        int n = 0;
        // A played entry is the source object's name, a colon and the clip. The comparison adds 1
        // for a match and 0 otherwise.
        for (const auto& p : out->played()) n += p == "Vormel: " + clip;
        return n;
    }
};

TEST_F(EnemySightTest, TheFanLeavesAGapAheadAndSeesBehindTwice) {
    struct Case {
        float playerAngle;
        std::vector<float> seenBy;
    };
    // The order matters, because seen is filled in it and comparing vectors compares order: a
    // player at 180 must give {180, -180}.
    const std::vector<float> fan{20, 40, 60, 80, 100, 120, 140, 160, 180, -20, -40, -60, -80, -100, -120, -140, -160, -180};
    // At 6 m the rays nearest to a player at 90 degrees, 80 and 100, pass 6 * sin(10) = 1.04 m
    // from its centre, and those nearest to 0 pass 6 * sin(20) = 2.05 m away, so both rows expect
    // no hit.
    for (const Case& c : {Case{0, {}}, Case{20, {20}}, Case{-60, {-60}}, Case{180, {180, -180}}, Case{90, {}}}) {
        load(scene::vormelAndPlayer(scene::atAngle(c.playerAngle, 6)));
        std::vector<float> seen;
        for (float a : fan)
            if (meets(a)) seen.push_back(a);
        EXPECT_EQ(seen, c.seenBy) << "player at " << c.playerAngle << " degrees";
    }
}

TEST_F(EnemySightTest, AFrameCastsTheFanRightSideFirstThenLeft) {
    // The player stands unseen in the gap ahead, so Vormel keeps facing +z.
    load(scene::vormelAndPlayer(scene::atAngle(0, 6)));
    frames(1);
    const auto& lines = physics().debugLines();
    // An assertion rather than an expectation, since the loop below indexes 18 lines and would
    // read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        float angle = (i < 9 ? 20.0f : -20.0f) * static_cast<float>(i % 9 + 1);
        engine::Vec3 along = lines[i].end - lines[i].start;
        // Angle 0 points along +z, so x takes the sine and z the cosine; the sight lines are 12 m
        // long and level.
        engine::Vec3 want(12 * std::sin(angle * 3.1415927f / 180), 0, 12 * std::cos(angle * 3.1415927f / 180));
        EXPECT_NEAR(engine::distance(along, want), 0, 1e-3) << "line " << i << " should be at " << angle;
        EXPECT_NEAR(engine::distance(lines[i].start, {0, 1, 0}), 0, 1e-5);
        EXPECT_EQ(lines[i].color, engine::Color(0, 1, 0, 1));
    }
    EXPECT_GT(lines[0].end.x, 0) << "positive angles turn to the right seen from above";
}

TEST_F(EnemySightTest, AWallHidesThePlayer) {
    // The wall stands at 3 m on the same bearing, halfway to the player, so the ray has to stop at
    // it.
    load(scene::vormelAndPlayer(scene::atAngle(20, 6),
                                json::array({scene::wall("Wall", scene::atAngle(20, 3), vec(2, 4, 0.2f))})));
    EXPECT_FALSE(meets(20));
    EXPECT_EQ(sight().hit.object->name(), "Wall");
}

TEST_F(EnemySightTest, SeeingLaughsWhenSilentAndChases) {
    load(scene::vormelAndPlayer(scene::atAngle(40, 6)));
    frames(1);
    EXPECT_EQ(plays("vormel_laugh"), 1) << "one laugh although the frame's ray met the player";
    EXPECT_EQ(physics().debugLines().size(), 18u) << "one green line per sight ray";
    // A destination can only be demanded where there is a navigation mesh; without one this check
    // passes.
    EXPECT_TRUE(runtime::NavigationAccess::state(get<engine::NavMeshAgent>("Vormel")).hasDestination || !navigation().hasMesh());
    // Together with the next step this brackets the clip's length: it still plays after about 1.3
    // s and has ended before about 1.6 s.
    seconds(1.3f);
    EXPECT_EQ(plays("vormel_laugh"), 1) << "a laugh already playing is not restarted";
    seconds(0.3f);
    EXPECT_EQ(plays("vormel_laugh"), 2) << "the source fell silent: it laughs again";
    EXPECT_FALSE(VormelDetection::playerDead) << "6 m is too far to attack";
}

TEST_F(EnemySightTest, AttackReachIsOnePointFiveMetres) {
    // The straight-behind rays run along -z: a box player whose near face lies exactly
    // `face` metres behind the eyes is met at exactly that distance.
    struct Case {
        float face;
        bool attacked;
    };
    // The limit itself still counts as in reach. The two misses lie only 1/1024 m and 1/128 m
    // beyond it, so a comparison with a loose tolerance would fail here.
    for (Case c : {Case{1.25f, true}, Case{1.5f, true}, Case{1.5009766f, false}, Case{1.5078125f, false}}) {
        // The box is 1 m deep, so its centre goes half a metre behind its near face: for 1.5 the
        // centre is at z = -2 and the face at -1.5.
        json objects = scene::vormelAndPlayer(vec(0, 0, -(c.face + 0.5f)));
        objects[1]["components"] = json::array({json{{"type", "BoxCollider"}, {"size", vec(1, 2, 1)}, {"center", vec(0, 1, 0)}}});
        // Hidden during the starting frame, the player cannot be attacked by that frame's own fan.
        // The single rayCaster(180) below is then the only possible cause of the changes checked.
        objects[1]["active"] = false;
        load(objects);
        frames(1);  // the components start
        find("Player").setActive(true);
        sight().rayCaster(180);
        ASSERT_NE(sight().hit.object, nullptr);
        EXPECT_EQ(sight().hit.object->name(), "Player");
        EXPECT_FLOAT_EQ(sight().hit.distance, c.face);
        EXPECT_EQ(sight().playerDeath, c.attacked) << c.face << " m";
        EXPECT_EQ(get<engine::NavMeshAgent>("Vormel").isStopped(), c.attacked);
        EXPECT_EQ(find("Controls").activeSelf(), !c.attacked);
        EXPECT_EQ(get<engine::Animator>("Vormel").GetBool("attack"), c.attacked);
    }
}

TEST_F(EnemySightTest, AnAttackTurnsBothToFaceEachOtherUntilThePatrolShufflesOn) {
    load(scene::vormelAndPlayer(scene::atAngle(-100, 1.2f)));
    frames(1);
    ASSERT_TRUE(sight().playerDeath);
    engine::Vec3 toPlayer = find("Player").position() - find("Vormel").position();
    // forward() is a unit vector, so the direction must have length 1 before the two can be
    // compared.
    toPlayer = glm::normalize(toPlayer);
    EXPECT_NEAR(engine::distance(find("Vormel").forward(), toPlayer), 0, 1e-4) << "Vormel faces the player";
    EXPECT_NEAR(engine::distance(find("Player").forward(), -toPlayer), 0, 1e-4) << "the player faces Vormel";
    EXPECT_TRUE(get<engine::NavMeshAgent>("Vormel").isStopped());
    // The stop lasts until the patrol lets the agent move again.
    find("Player").setActive(false);
    // With the player hidden no ray can attack and stop the agent again, so what the patrol does
    // to the stop is seen alone.
    auto* patrol = find("Vormel").addComponent<VormelControl>();
    // Filled in before the frame that starts the patrol, because starting already shuffles.
    patrol->wayPoints = {&find("Controls")};
    frames(1);  // the patrol starts
    EXPECT_FALSE(get<engine::NavMeshAgent>("Vormel").isStopped()) << "starting, the patrol shuffles";
    // Stopped again by hand, so that the next check proves the direct call and not the shuffle
    // made at the start.
    get<engine::NavMeshAgent>("Vormel").setStopped(true);
    patrol->Shuffle_My_Location();
    EXPECT_FALSE(get<engine::NavMeshAgent>("Vormel").isStopped());
}

TEST_F(EnemySightTest, TheDeathFollowsOneSecondLaterOnceWhateverThePlayerDoes) {
    // The 1.6 m run to the player's centre; the ray ends at its nearer surface, which is within
    // the reach of 1.5 m.
    load(scene::vormelAndPlayer(scene::atAngle(20, 1.6f)));
    frames(1);
    ASSERT_TRUE(sight().playerDeath);
    find("Player").setPosition(engine::Vec3(20, 0, 20));  // walks away at once
    seconds(0.9f);
    EXPECT_TRUE(find("Player").activeSelf());
    EXPECT_FALSE(VormelDetection::playerDead);
    // The attack came in the first frame, so 0.9 s later the death is still due and after 1.1 s it
    // has happened.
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
            // The body appears where the player is at the moment of death, x = 20, not where it
            // was attacked, x = 1.6 * sin(20) = 0.55.
            EXPECT_NEAR(r->position().x, 20, 1e-4);
        }
    EXPECT_EQ(bodies, 1);
    // Longer than the one-second delay, so a second scheduled death would show up as another
    // laugh.
    seconds(2);
    EXPECT_EQ(plays("vormel_hard_laugh"), 1) << "one death per component";
}

TEST_F(EnemySightTest, APlayerKeptInReachDiesOnce) {
    // So close that the +-20 degree rays still meet the player once Vormel faces it: every
    // frame attacks again, yet the component schedules one death.
    load(scene::vormelAndPlayer(scene::atAngle(20, 0.7f)));
    auto bodies = [&] {
        int n = 0;
        for (auto* r : world().roots()) n += r->name() == "PlayerBody(Clone)";
        return n;
    };
    // `controll` is shown again before each frame; the frame's attack hides it.
    for (int f = 0; f < 59; ++f) {
        // Showing it again turns the flag into a per-frame signal: if it is hidden after the
        // frame, that frame attacked. Without this the first attack would hide it for good and the
        // later checks would prove nothing.
        find("Controls").setActive(true);
        frames(1);
        ASSERT_FALSE(find("Controls").activeSelf()) << "attacked in frame " << f;
        ASSERT_TRUE(find("Player").activeSelf()) << "frame " << f;
    }
    // The 59 frames above end just short of the second, at 0.98 s; these six carry the run past
    // it.
    seconds(0.1f);
    EXPECT_TRUE(VormelDetection::playerDead);
    EXPECT_EQ(bodies(), 1);
    // The player is shown again, in reach, for another 1.5 s: attacked, but no second death.
    find("Player").setActive(true);
    find("Controls").setActive(true);
    // Half a second more than the delay, so a death scheduled by one of these new attacks would
    // have hidden the player by now.
    seconds(1.5f);
    EXPECT_FALSE(find("Controls").activeSelf());
    EXPECT_TRUE(find("Player").activeSelf());
    EXPECT_EQ(bodies(), 1);
    EXPECT_EQ(plays("vormel_hard_laugh"), 1) << "one death per component";
}

TEST_F(EnemySightTest, ANewSceneCanKillAgain) {
    load(scene::vormelAndPlayer(scene::atAngle(20, 1.6f)));
    seconds(1.2f);
    ASSERT_TRUE(VormelDetection::playerDead);
    // The flag is static and outlives the scene. Left true, it would let the last check pass
    // without a second death.
    VormelDetection::playerDead = false;  // the day counter handles the death
    load(scene::vormelAndPlayer(scene::atAngle(20, 1.6f)));
    seconds(1.2f);
    EXPECT_TRUE(VormelDetection::playerDead);
}
