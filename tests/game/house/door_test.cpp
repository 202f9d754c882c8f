// Hinged doors: the pivot, the swing angles, toggling, the move limit and the tags.
#include <cmath>
#include <utility>

#include "game/house/Door.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

class DoorTest : public WorldFixture {
protected:
    // One door; `fields` are the Door component's scene fields.
    Door& loadDoor(json fields, json scale = vec(1, 2, 0.1f), float yaw = 0, json position = vec(0, 0, 0)) {
        fields["type"] = "Door";
        json door = object("Door", std::move(position), json::array({json{{"type", "BoxCollider"}}, fields}));
        door["scale"] = std::move(scale);
        door["rotation"] = vec(0, yaw, 0);
        load(json::array({door}));
        frames(1);  // start
        door_ = world().findAllWithTag("Door").empty() ? world().findAllWithTag("MainDoor").front()
                                                       : world().findAllWithTag("Door").front();
        return *door_->getComponent<Door>();
    }
    // Runs one movement started on the door itself and lets it end.
    void swing(Door& d) {
        d.startSequence(d.Move());
        seconds(0.5f);
    }
    float yaw(const engine::SceneObject& o) { return o.eulerAngles().y; }
    engine::SceneObject* door_ = nullptr;
};

TEST_F(DoorTest, CentredDoorsHangOnAPivotAtOneEdge) {
    // Every row of the pivot table at yaw 0 and at yaw 90, for a door standing at (2, 1, 3).
    struct Case {
        float yaw;
        json scale;
        const char* side;
        float x, z;
    };
    for (const Case& c : {Case{0, vec(1, 2, 0.1f), "Left", -0.5f, 0}, Case{0, vec(1, 2, 0.1f), "Right", 0.5f, 0},
                          Case{0, vec(1, 2, 1), "Left", 0, 0.5f}, Case{0, vec(0.1f, 2, 1), "Right", 0, -0.5f},
                          Case{90, vec(1, 2, 0.1f), "Left", 0, 0.5f}, Case{90, vec(1, 2, 0.1f), "Right", 0, -0.5f},
                          Case{90, vec(0.1f, 2, 1), "Left", 0.5f, 0}, Case{90, vec(0.1f, 2, 1), "Right", -0.5f, 0},
                          Case{90, vec(1, 2, 1), "Left", 0.5f, 0}}) {
        Door& d = loadDoor({{"HingePosition", c.side}}, c.scale, c.yaw, vec(2, 1, 3));
        ASSERT_NE(d.hinge, nullptr);
        EXPECT_EQ(d.hinge->name(), "hinge");
        EXPECT_EQ(d.sceneObject().parent(), d.hinge);
        engine::Vec3 p = d.hinge->position();
        EXPECT_NEAR(p.x, 2 + c.x, 1e-5) << c.yaw << " " << c.side << " " << c.scale.dump();
        EXPECT_NEAR(p.y, 1, 1e-6);
        EXPECT_NEAR(p.z, 3 + c.z, 1e-5) << c.yaw << " " << c.side << " " << c.scale.dump();
        EXPECT_NEAR(engine::distance(d.sceneObject().position(), {2, 1, 3}), 0, 1e-5) << "the door keeps its place";
    }
}

TEST_F(DoorTest, SwingAnglesFollowSideAndInitialAngle) {
    // Yaw of the turning object: after start, after the first and the second movement.
    struct Case {
        json fields;
        float atStart, first, second;
    };
    for (const Case& c : {Case{json::object(), 0, 270, 0}, Case{{{"RotationSide", "Right"}}, 0, 90, 0},
                          Case{{{"InitialAngle", 30}}, 330, 240, 330},
                          Case{{{"InitialAngle", 30}, {"HingeType", "CorrectlyPositioned"}}, 0, 240, 330}}) {
        Door& d = loadDoor(c.fields);
        engine::SceneObject& t = d.hinge ? *d.hinge : d.sceneObject();
        EXPECT_NEAR(yaw(t), c.atStart, 0.01f) << c.fields.dump();
        swing(d);
        EXPECT_NEAR(yaw(t), c.first, 0.01f) << c.fields.dump();
        swing(d);
        EXPECT_NEAR(std::fmod(yaw(t) + 0.005f, 360.0f), c.second, 0.02f) << c.fields.dump();
    }
}

TEST_F(DoorTest, AMovementIsEasedFromTheRotationReachedSoFar) {
    // Each frame the door turns by the eased fraction c(p) = 3p^2 - 2p^3 of the way still
    // left, normalised-linear between yaw rotations: for yaw-only quaternions the half
    // angle of the result is atan2 of the blended sine and cosine of the half angles.
    auto nlerpYaw = [](double from, double to, double f) {
        double s = (1 - f) * std::sin(from / 2) + f * std::sin(to / 2), c = (1 - f) * std::cos(from / 2) + f * std::cos(to / 2);
        return 2 * std::atan2(s, c);
    };
    auto signedYaw = [](float y) { return y > 180 ? y - 360 : y; };
    const double pi = 3.14159265358979, target = -pi / 2;
    Door& d = loadDoor(json::object());
    d.startSequence(d.Move());  // the first step runs at once, with the last frame's time
    EXPECT_TRUE(d.RotationPending);
    double expected = 0;
    for (int step = 1; step <= 20; ++step) {
        double p = step / 20.0;  // a sixtieth of a second of a third-second movement
        expected = nlerpYaw(expected, target, p * p * (3 - 2 * p));
        ASSERT_NEAR(signedYaw(yaw(*d.hinge)), expected * 180 / pi, 2e-3) << "step " << step;
        if (step == 1) {
            // c(1/20) = 0.00725 of the quaternion blend: 0.589 degrees of the 90.
            EXPECT_NEAR(expected * 180 / pi, -0.5887, 1e-3);
        }
        ASSERT_TRUE(d.RotationPending) << "step " << step;
        frames(1);
    }
    EXPECT_NEAR(signedYaw(yaw(*d.hinge)), -90, 1e-3) << "landed exactly on the open rotation";
    EXPECT_FALSE(d.RotationPending) << "the sequence ends one frame after landing";
}

TEST_F(DoorTest, AMoveLimitOfTwoOpensClosesAndStops) {
    Door& d = loadDoor({{"TimesMoveable", 2}});
    swing(d);
    swing(d);
    EXPECT_EQ(d.TimesRotated, 2);
    EXPECT_NEAR(std::fmod(yaw(*d.hinge) + 0.005f, 360.0f), 0, 0.02f);
    d.startSequence(d.Move());
    EXPECT_FALSE(d.RotationPending);
    seconds(0.5f);
    EXPECT_NEAR(std::fmod(yaw(*d.hinge) + 0.005f, 360.0f), 0, 0.02f) << "used up";
}

TEST_F(DoorTest, ASpeedOfZeroSwingsInOneFrame) {
    for (float speed : {0.0f, -2.0f}) {
        Door& d = loadDoor({{"Speed", speed}});
        d.startSequence(d.Move());
        EXPECT_NEAR(yaw(*d.hinge), 270, 0.01f);
        frames(1);
        EXPECT_FALSE(d.RotationPending);
    }
}

TEST_F(DoorTest, ConcurrentMovementsHeadForTheSameEnd) {
    Door& d = loadDoor(json::object());
    d.startSequence(d.Move());
    frames(1);
    d.startSequence(d.Move());  // started while the first still turns: same target
    seconds(0.5f);
    EXPECT_NEAR(yaw(*d.hinge), 270, 0.01f);
    EXPECT_FALSE(d.RotationPending);
}

TEST_F(DoorTest, EveryDoorButTheMainDoorIsTaggedDoor) {
    for (const char* tag : {"Untagged", "Key", "MainDoor"}) {
        json fields = json::object();
        fields["type"] = "Door";
        json door = object("D", vec(0, 0, 0), json::array({fields}));
        door["tag"] = tag;
        load(json::array({door}));
        frames(1);
        auto* d = world().find("hinge/D");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->tag(), std::string(tag) == "MainDoor" ? "MainDoor" : "Door");
    }
}

TEST_F(DoorTest, AnUnknownSideIsASceneError) {
    json door = object("D", vec(0, 0, 0), json::array({json{{"type", "Door"}, {"RotationSide", "Up"}}}));
    EXPECT_FALSE(world().loadSceneTextNow("Bad", scene::text(json::array({door}))));
    EXPECT_NE(world().lastLoadError().find("RotationSide"), std::string::npos) << world().lastLoadError();
    EXPECT_NE(world().lastLoadError().find("Left (0) or Right (1)"), std::string::npos) << world().lastLoadError();
}

TEST_F(DoorTest, TheHingeMarkerComesOnlyWithACreatedPivot) {
    for (const char* hinge : {"Centered", "CorrectlyPositioned"}) {
        loadDoor({{"VisualizeHinge", true}, {"HingeType", hinge}});
        engine::SceneObject* cube = world().find("Cube");
        EXPECT_EQ(cube != nullptr, std::string(hinge) == "Centered") << hinge;
        if (cube) {
            EXPECT_EQ(cube->localScale(), engine::Vec3(0.25f));
            EXPECT_NEAR(engine::distance(cube->position(), get<Door>("hinge/Door").hinge->position()), 0, 1e-6);
            EXPECT_EQ(cube->getComponent<engine::Collider>(), nullptr) << "the marker stops no ray";
        }
    }
}
