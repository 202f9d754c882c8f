// The sight fan reads its origin and facing once and casts its 18 rays from them: the rays,
// their order and what follows from each must be those of calling rayCaster angle by angle,
// also when a ray meets the player within reach and the attack turns Vormel mid-fan.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics.h"
#include "game/enemy/VormelDetection.h"
#include "runtime/core/core_access.h"
#include "tests/support/enemy_house.h"

namespace {

struct FanOutcome {
    std::vector<engine::DebugLine> rays;
    engine::Quat facing;
    bool deathScheduled = false;
};

// One fan of Vormel0 in a fresh house, with the player `playerAt` (metres from the eyes,
// along `angle` degrees of the fan); `byAngle` casts it through rayCaster one angle at a time.
FanOutcome castFan(bool byAngle, float angle, float playerAt) {
    bench::HouseWorld house;
    EXPECT_TRUE(house.ok());
    engine::World& world = house.host().world();
    engine::SceneObject* vormel = world.find("Vormel0");
    engine::SceneObject* eyes = world.find("Vormel0/Eyes");
    engine::SceneObject* player = world.find("Player");
    // Placed after the house's frame (whose own fan would have met it), before the fan's.
    engine::Vec3 at = eyes->position() + engine::angleAxis(angle, engine::Vec3(0, 1, 0)) * eyes->forward() * playerAt;
    player->setPosition(engine::Vec3(at.x, 0, at.z));
    runtime::CoreAccess::endFrame(house.host().context().time);  // a frame of its own for the fan's debug lines
    auto* sight = vormel->getComponent<VormelDetection>();
    if (byAngle) {
        for (float a : {20, 40, 60, 80, 100, 120, 140, 160, 180, -20, -40, -60, -80, -100, -120, -140, -160, -180})
            sight->rayCaster(a);
    } else {
        sight->_360Ray();
    }
    return {house.host().context().physics->debugLines(), vormel->rotation(), sight->playerDeath};
}

}  // namespace

TEST(SightFanTest, TheFanCastsTheRaysOfRayCasterInOrder) {
    struct Case {
        const char* what;
        float angle, playerAt;
        bool attack;
    };
    const Case cases[] = {
        {"the player far behind", 180, 8, false},
        {"the player within reach on the first ray: Vormel turns mid-fan", 20, 1.2f, true},
        {"the player within reach on a later ray", -60, 1.3f, true},
    };
    const engine::Quat ahead = engine::Quat(1, 0, 0, 0);
    for (const Case& c : cases) {
        FanOutcome fan = castFan(false, c.angle, c.playerAt), byAngle = castFan(true, c.angle, c.playerAt);
        ASSERT_EQ(fan.rays.size(), 18u) << c.what;
        ASSERT_EQ(byAngle.rays.size(), 18u) << c.what;
        for (size_t i = 0; i < 18; ++i) {
            EXPECT_EQ(fan.rays[i].start, byAngle.rays[i].start) << c.what << ", ray " << i;
            EXPECT_EQ(fan.rays[i].end, byAngle.rays[i].end) << c.what << ", ray " << i;
        }
        EXPECT_EQ(fan.facing, byAngle.facing) << c.what;
        EXPECT_EQ(!engine::sameRotation(fan.facing, ahead), c.attack) << c.what << ": the attack turns Vormel";
        EXPECT_EQ(fan.deathScheduled, c.attack) << c.what;
        EXPECT_EQ(byAngle.deathScheduled, c.attack) << c.what;
    }
}
