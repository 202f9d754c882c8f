// The orbit camera's period, the rotation controller's spin and the constant highlight,
// through the real frame.
#include <cmath>

#include "engine/highlight.h"
#include "game/player/ConstantHighlighting.h"
#include "game/player/OrbitCamera.h"
#include "game/player/RotationController.h"
#include "tests/fixtures/world_fixture.h"

using engine::Vec3;
using scene::json;
using scene::object;
using scene::vec;

// Runs the orbit camera, the rotation controller and the constant highlight in loaded scenes and
// compares the result with values worked out by hand. The two moving components are advanced with
// a fixed frame time, so the turn is speed times elapsed seconds; the highlight is looked at
// before and after its first frame, because it switches on when it starts.
class CamerasTest : public WorldFixture {};

TEST_F(CamerasTest, OrbitAtThirtyDegreesASecondCirclesInTwelveSecondsKeepingItsView) {
    // 5 m behind the target, facing it.
    load(json::array(
        {object("Target", vec(2, 1, 3)),
         object("Cam", vec(2, 1, -2), json::array({json{{"type", "OrbitCamera"}, {"speed", 30}, {"PlayerOBJ", "@Target"}}}))}));
    engine::SceneObject& cam = find("Cam");
    const Vec3 target(2, 1, 3);
    struct Row {
        float at;     // seconds since the start
        Vec3 offset;  // from the target
    };
    // A positive turn about +y is clockwise from above: behind (-z) goes to the left (-x).
    const Row rows[] = {{3, {-5, 0, 0}}, {6, {0, 0, 5}}, {9, {5, 0, 0}}, {12, {0, 0, -5}}};
    float elapsed = 0;
    // At 30 degrees a second a frame turns the camera by 0.6 degrees, so a full circle takes 600
    // frames, enough for accumulated error to show.
    const float dt = 1.0f / 50;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Only the time since the previous row is run. Rounding is needed because the float
        // quotient may fall just below 150, and a plain cast would then lose a frame.
        frames(static_cast<int>(std::lround((r.at - elapsed) / dt)), dt);
        elapsed = r.at;
        EXPECT_LT(glm::length(cam.position() - (target + r.offset)), 2e-3f);
        // The view is the reverse of the offset: at 3 s the camera is at -x of the target and must
        // look along +x.
        EXPECT_LT(glm::length(cam.forward() - glm::normalize(-r.offset)), 1e-3f) << "it still faces the target";
    }
    // The camera began unrotated, looking along +z at the target, so after 360 degrees it must be
    // back at the identity.
    EXPECT_LT(engine::angleBetween(cam.rotation(), engine::identityRotation()), 0.1f) << "a whole circle";
}

TEST_F(CamerasTest, RotationControllerSpinsAboutItsLocalAxes) {
    struct Row {
        json speeds;    // fields set in the scene; null keeps the defaults
        Vec3 expected;  // Euler angles after 1 s from rest
    };
    // One axis turns per row, which keeps the Euler angles read back free of any mixing between
    // axes.
    const Row rows[] = {
        {json{{"speedX", 20}, {"speedY", 0}, {"speedZ", 0}}, {20, 0, 0}},
        {json{{"speedX", 0}, {"speedY", 40}, {"speedZ", 0}}, {0, 40, 0}},
        {json{{"speedX", 0}, {"speedY", 0}, {"speedZ", 80}}, {0, 0, 80}},
    };
    for (const Row& r : rows) {
        json c = r.speeds;
        c["type"] = "RotationController";
        load(json::array({object("Spinner", vec(0, 0, 0), json::array({c}))}));
        // Fifty steps of 0.02 s, so the expected angles equal the speeds.
        seconds(1, 0.02f);
        Vec3 e = find("Spinner").localEulerAngles();
        SCOPED_TRACE(r.speeds.dump());
        EXPECT_NEAR(e.x, r.expected.x, 1e-2f);
        EXPECT_NEAR(e.y, r.expected.y, 1e-2f);
        EXPECT_NEAR(e.z, r.expected.z, 1e-2f);
    }

    // The defaults: 20, 40 and 80 degrees a second, composed on the right of the local rotation.
    json parent = object("Parent", vec(0, 0, 0), json::array(),
                         json::array({object("Spinner", vec(0, 0, 0), json::array({json{{"type", "RotationController"}}}))}));
    // The turned parent and the tilted child make the choice of axes visible: turning about world
    // or parent axes would give another result than turning about the child's own.
    parent["rotation"] = vec(0, 90, 0);
    parent["children"][0]["rotation"] = vec(10, 0, 0);
    load(json::array({parent}));
    RotationController& rc = get<RotationController>("Parent/Spinner");
    EXPECT_EQ(rc.speedX, 20);
    EXPECT_EQ(rc.speedY, 40);
    EXPECT_EQ(rc.speedZ, 80);
    EXPECT_EQ(rc.tr, &find("Parent/Spinner"));
    frames(1, 0.1f);
    // A tenth of a second at 20, 40 and 80 degrees a second is a step of 2, 4 and 8. It stands on
    // the right so that it acts in the child's own frame; swapping the factors gives a different
    // rotation.
    engine::Quat expected = engine::euler(10, 0, 0) * engine::euler(2, 4, 8);
    EXPECT_TRUE(engine::sameRotation(find("Parent/Spinner").localRotation(), expected));
    frames(1, 0.1f);
    // The step is multiplied on again. Rotations do not add up by angle, so euler(4, 8, 16) would
    // not be the same.
    expected = expected * engine::euler(2, 4, 8);
    EXPECT_TRUE(engine::sameRotation(find("Parent/Spinner").localRotation(), expected));
}

TEST_F(CamerasTest, ConstantHighlightingTakesOrAddsTheOutlineAndSwitchesItOnAtOnce) {
    // With a fade this slow, one frame would leave the strength near zero, so the full strength
    // found below can only come from skipping the fade.
    json slowOutline{{"type", "Outline"}, {"fadeTime", 100}};
    load(json::array({object("Plain", vec(0, 0, 0), json::array({json{{"type", "ConstantHighlighting"}}})),
                      object("Outlined", vec(0, 0, 0),
                             json::array({slowOutline, json{{"type", "ConstantHighlighting"}, {"color", {1, 0, 0, 1}}}}))}));
    struct Row {
        const char* object;
        engine::Color color;
    };
    for (const Row& r : {Row{"Plain", {0, 1, 1, 1}}, Row{"Outlined", {1, 0, 0, 1}}}) {
        SCOPED_TRACE(r.object);
        auto& ch = get<ConstantHighlighting>(r.object);
        // Exactly one outline in both cases: the object that brought its own must not get a
        // second.
        ASSERT_EQ(find(r.object).getComponents<engine::Outline>().size(), 1u) << "taken, or added when there is none";
        EXPECT_EQ(ch.h, find(r.object).getComponent<engine::Outline>());
        // No frame has run since loading, so the outline is already linked to the component but
        // not yet on.
        EXPECT_FALSE(ch.h->constant) << "switched on when the component starts";
    }
    EXPECT_EQ(get<ConstantHighlighting>("Plain").color, engine::Color(0, 1, 1, 1)) << "cyan by default";
    frames(1);
    for (const Row& r : {Row{"Plain", {0, 1, 1, 1}}, Row{"Outlined", {1, 0, 0, 1}}}) {
        SCOPED_TRACE(r.object);
        const engine::Outline& o = *get<ConstantHighlighting>(r.object).h;
        EXPECT_TRUE(o.constant);
        EXPECT_EQ(o.color, r.color);
        EXPECT_EQ(o.strength, 1) << "full strength at once, no fade in";
    }
}
