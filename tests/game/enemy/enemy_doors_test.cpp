// Vormel's door ray: doors at rest within 5 m swing, and swing back 3 s later.
#include <cmath>

#include "game/enemy/VormelDoorController.h"
#include "game/house/Door.h"
#include "runtime/audio/null_audio_output.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

class EnemyDoorsTest : public WorldFixture {
protected:
    static constexpr int kFramesToThreeSeconds = 180;  // at 60 frames per second
    // The door ray at 1 m height facing +z; a closed door whose near face lies `distance` ahead.
    void loadCorridor(float distance, bool rayOn = true, const json& doorFields = json::object()) {
        json ray = object("Vormel", vec(0, 0, 0), json::array(),
                          json::array({object("DoorRay", vec(0, 1, 0),
                                              json::array({json{{"type", "VormelDoorController"}, {"enabled", rayOn}}}))}));
        json door = object("Door", vec(0, 1, distance + 0.05f), json::array({json{{"type", "BoxCollider"}}, doorFields}));
        door["components"][1]["type"] = "Door";
        door["scale"] = vec(1, 2, 0.1f);
        load(json::array({ray, door, scene::wall("End", vec(0, 1, 20), vec(4, 4, 1))}));
    }
    // The door hangs on its hinge once it has started.
    Door& door() { return world().find("Door") ? get<Door>("Door") : get<Door>("hinge/Door"); }
    float yaw() { return door().hinge->eulerAngles().y; }
};

TEST_F(EnemyDoorsTest, DoorsWithinFiveMetresSwingInTheSameFrame) {
    struct Case {
        float distance;
        bool swings;
    };
    for (Case c : {Case{4.9f, true}, Case{5.1f, false}}) {
        loadCorridor(c.distance);
        frames(1);
        EXPECT_EQ(door().RotationPending, c.swings) << c.distance << " m";
        EXPECT_NEAR(get<VormelDoorController>("Vormel/DoorRay").hit.distance, c.distance, 1e-3);
        EXPECT_EQ(door().tag(), "Door");
    }
}

TEST_F(EnemyDoorsTest, TheDoorSwingsBackThreeSecondsLater) {
    loadCorridor(3);
    frames(1);  // the ray opens the door and starts offDoor
    ASSERT_TRUE(door().RotationPending);
    frames(kFramesToThreeSeconds - 1);
    EXPECT_NEAR(yaw(), 270, 0.01f) << "open and at rest in the frame before 3 s";
    EXPECT_FALSE(door().RotationPending);
    frames(1);
    EXPECT_TRUE(door().RotationPending) << "swinging back in the frame of 3 s";
    EXPECT_GT(yaw(), 270.01f) << "turning back toward closed";
}

TEST_F(EnemyDoorsTest, ADoorItOpensIsHeardFromWhereItIs) {
    auto creaks = [&](const std::string& on) {
        int n = 0;
        for (const auto& p : dynamic_cast<runtime::NullAudioOutput&>(*context().audioDevice).played()) n += p == on;
        return n;
    };
    loadCorridor(3);
    engine::SceneObject& leaf = find("Door");
    leaf.addComponent<engine::AudioSource>();
    get<VormelDoorController>("Vormel/DoorRay").doorSound = {"door_open"};
    frames(1);
    ASSERT_TRUE(door().RotationPending);
    EXPECT_EQ(creaks(leaf.path() + ": door_open"), 1) << "on the door's own source, once as it starts";
    frames(10);
    EXPECT_EQ(creaks(leaf.path() + ": door_open"), 1);
}

TEST_F(EnemyDoorsTest, AUsedUpDoorStillGetsItsSwingBackStarted) {
    loadCorridor(3, true, {{"TimesMoveable", 1}});
    door().TimesRotated = 1;  // its one movement made (run-time state: no scene sets it)
    frames(1);                // the ray meets the used-up door at rest: no movement, but offDoor starts
    EXPECT_FALSE(door().RotationPending);
    find("Vormel/DoorRay").setEulerAngles({0, 180, 0});  // the ray turns away from the door
    door().TimesMoveable = 0;                            // and the limit is lifted
    frames(kFramesToThreeSeconds - 1);
    EXPECT_NEAR(std::fmod(yaw() + 0.005f, 360.0f), 0, 0.02f) << "still closed in the frame before 3 s";
    frames(1);
    EXPECT_TRUE(door().RotationPending) << "the swing-back started by the first frame's ray";
    seconds(0.5f);
    EXPECT_NEAR(yaw(), 270, 0.01f);
}

TEST_F(EnemyDoorsTest, AMovingDoorIsLeftAlone) {
    loadCorridor(3, false);
    frames(1);
    // The player swings it; a frame later Vormel's ray meets it while it still turns.
    door().startSequence(door().Move());
    frames(1);
    get<VormelDoorController>("Vormel/DoorRay").setEnabled(true);
    frames(1);
    EXPECT_EQ(get<VormelDoorController>("Vormel/DoorRay").hit.object, &door().sceneObject());
    seconds(5);
    EXPECT_NEAR(yaw(), 270, 0.01f) << "opened by the player, never closed by Vormel";
}
