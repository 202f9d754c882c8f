// The first-person controller on a real Bullet world: walking by the movement keys into a
// wall, turning by look drags, and the main camera's viewport ray at the player's eyes.
#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "runtime/input/first_person_controller.h"
#include "tests/runtime/input/overlay_scene.h"

using engine::ControlKey;
using engine::Vec2;
using engine::Vec3;
using runtime::InputAccess;
using scene::json;
using scene::object;
using scene::vec;

// Tests call loadHouse() before touching player_ or fpc_, which stay null until then. Each call
// looks both up again, so a test that loads the house repeatedly works on the newest player. Input
// goes in through the overlay canvas: keys with postKey, look drags with press, drag and release.
// It is the frames run afterwards that let the controller act on it.
class FirstPersonTest : public OverlayFixture {
protected:
    // The player at the origin facing +z, eyes 1.6 m up; a wall whose near face is at z = 3.
    void loadHouse() {
        // The controller refers to its touch controls and eyes by "@" paths, so the names
        // Canvas/TouchControls and Player/Eyes must match the objects loaded below.
        json player = object("Player", vec(0, 0, 0),
                             json::array({json{{"type", "CharacterController"}}, json{{"type", "FirstPersonController"},
                                                                                      {"controls", "@Canvas/TouchControls"},
                                                                                      {"eyes", "@Player/Eyes"},
                                                                                      {"walkSpeed", 3}}}),
                             json::array({json{{"name", "Eyes"},
                                               {"tag", "MainCamera"},
                                               {"position", vec(0, 1.6f, 0)},
                                               {"components", json::array({json{{"type", "Camera"}, {"fieldOfView", 60}}})}}}));
        // The wall's centre at z = 3.25 less half its 0.5 m depth puts the near face at 3.
        load(json::array(
            {scene::floor(), scene::wall("Wall", vec(0, 1.5f, 3.25f), vec(10, 3, 0.5f)), player, scene::overlayCanvas()}));
        player_ = &find("Player");
        fpc_ = player_->getComponent<engine::FirstPersonController>();
        ASSERT_NE(fpc_, nullptr);
    }
    engine::SceneObject* player_ = nullptr;
    engine::FirstPersonController* fpc_ = nullptr;
};

TEST_F(FirstPersonTest, WalksForwardIntoAWallAndStopsThere) {
    loadHouse();
    frames(10);
    InputAccess::postKey(controls(), ControlKey::W, true);
    seconds(0.5f);
    EXPECT_NEAR(player_->position().z, 1.5f, 0.1f) << "3 m/s for half a second";
    // Unobstructed, 2.5 s at 3 m/s would reach z = 7.5, so a stop short of 3 can only come from
    // the wall.
    seconds(2);
    float stopped = player_->position().z;
    EXPECT_GT(stopped, 2.5f);
    // With a radius of 0.4 the centre may get to z = 2.6, plus 0.02 of slack.
    EXPECT_LE(stopped, 3 - 0.4f + 0.02f) << "the capsule's radius stays outside the wall";
    seconds(1);
    EXPECT_NEAR(player_->position().z, stopped, 1e-3f) << "pushing on does not go through";
    EXPECT_NEAR(player_->position().y, 0, 0.05f) << "it stands on the floor";
    // A posted key stays down until it is posted up, so W is let go before S is pressed; otherwise
    // both directions would be held at once.
    InputAccess::postKey(controls(), ControlKey::W, false);
    InputAccess::postKey(controls(), ControlKey::S, true);
    seconds(0.5f);
    EXPECT_NEAR(player_->position().z, stopped - 1.5f, 0.1f);
}

TEST_F(FirstPersonTest, ALookDragTurnsTheBodyAndTiltsTheEyes) {
    loadHouse();
    frames(1);
    press(0, 800, 400);
    frames(1);
    drag(0, 900, 400);  // 100 canvas units right: 20 degrees at 0.2 per unit
    frames(1);
    EXPECT_NEAR(fpc_->yaw, 20, 1e-3f);
    EXPECT_NEAR(player_->eulerAngles().y, 20, 1e-3f);
    // Drag y grows upwards while a negative pitch looks up, hence 50 * 0.2 = 10 becomes -10.
    drag(0, 900, 450);  // 50 up: look up 10 degrees
    frames(1);
    EXPECT_NEAR(fpc_->pitch, -10, 1e-3f);
    // Euler angles read back in 0 to 360, so a pitch of -10 shows as 350.
    EXPECT_NEAR(find("Player/Eyes").localEulerAngles().x, 350, 1e-3f);
    // Another 1550 units up would add 310 degrees, far past the limit.
    drag(0, 900, 2000);
    frames(1);
    EXPECT_NEAR(fpc_->pitch, fpc_->minPitch, 1e-3f) << "the tilt is clamped";
    // The finger is still down but has not moved: the turn comes from movement between frames, not
    // from the distance to where the press began.
    frames(5);
    EXPECT_NEAR(fpc_->yaw, 20, 1e-3f) << "no drag, no turn";
    release(0, 900, 2000);
    InputAccess::postKey(controls(), ControlKey::W, true);
    seconds(0.5f);
    Vec3 p = player_->position();
    // The player set out from the origin, so its position gives the heading, measured from +z
    // towards +x like yaw.
    EXPECT_NEAR(std::atan2(p.x, p.z) * 180 / 3.14159265f, 20, 0.5f) << "it walks where it faces";
}

TEST_F(FirstPersonTest, TheViewportRayStartsOnTheNearPlaneAtTheEyes) {
    loadHouse();
    press(0, 800, 400);
    frames(1);
    // 150 right and 50 down turn the view on both axes, so a ray that ignored either yaw or pitch
    // would fail.
    drag(0, 950, 350);
    frames(1);
    const engine::SceneObject& eyes = find("Player/Eyes");
    engine::Ray centre;
    ASSERT_TRUE(engine::mainCameraRay(world(), Vec2(0.5f, 0.5f), centre));
    EXPECT_LT(glm::length(centre.direction - eyes.forward()), 1e-5f);
    EXPECT_LT(glm::length(centre.origin - (eyes.position() + eyes.forward() * 0.3f)), 1e-5f);
    engine::Ray edge;
    ASSERT_TRUE(engine::mainCameraRay(world(), Vec2(1, 0.5f), edge));
    // The 60 degree field of view is vertical. Its half, 30, is widened by the 1280 x 720 aspect:
    // atan(0.577 * 1.778) is about 45.7 degrees.
    float halfWidth = std::atan(std::tan(30 * 3.14159265f / 180) * 1280 / 720) * 180 / 3.14159265f;
    EXPECT_NEAR(engine::angle(edge.direction, eyes.forward()), halfWidth, 1e-2f);
    // The angle has no sign; this tells the right edge from the left.
    EXPECT_GT(glm::dot(edge.direction, eyes.right()), 0);

    player_->setActive(false);
    EXPECT_FALSE(engine::mainCameraRay(world(), Vec2(0.5f, 0.5f), centre)) << "the player off takes its camera";
}

TEST_F(FirstPersonTest, TheMainCameraIsTheTaggedOneOfHighestDepthElseAnyShownCamera) {
    auto camera = [](const char* name, const char* tag, int depth, bool active) {
        json o = object(name, vec(0, 0, 0), json::array({json{{"type", "Camera"}, {"depth", depth}}}));
        o["tag"] = tag;
        o["active"] = active;
        return o;
    };
    // Deepest has the greatest depth but no MainCamera tag, so it must lose to both tagged cameras
    // while either is active.
    load(json::array({camera("Low", "MainCamera", 0, true), camera("High", "MainCamera", 2, true),
                      camera("Deepest", "Untagged", 5, true), camera("HideCam", "Untagged", 1, false)}));
    struct Row {
        const char* hide;  // the object switched off before the query, or ""
        const char* show;
        const char* main;
    };
    const Row rows[] = {
        {"", "", "High"},         {"High", "", "Low"}, {"Low", "", "Deepest"}, {"Deepest", "HideCam", "HideCam"},
        {"HideCam", "", nullptr},
    };
    // The rows build on each other in one scene: by the third, High and Low are both off and an
    // untagged camera takes over; by the last, none is left.
    for (const Row& r : rows) {
        if (*r.hide) find(r.hide).setActive(false);
        if (*r.show) find(r.show).setActive(true);
        engine::Camera* main = engine::Camera::main(world());
        EXPECT_EQ(main ? main->sceneObject().name() : std::string("none"), r.main ? r.main : "none") << r.hide;
    }
}

TEST_F(FirstPersonTest, TheSettingsScaleAndInvertTheLookAndBobTheEyes) {
    struct Case {
        float sensitivity;
        bool invert;
        float yaw, pitch;  // after a drag of 100 units right and 50 up
    } cases[] = {{1, false, 20, -10}, {2, false, 40, -20}, {0.5f, true, 10, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        // A newly loaded player starts with no yaw or pitch, so the drags of earlier cases do not
        // add up.
        loadHouse();
        context().settings.lookSensitivity = c.sensitivity;
        context().settings.invertLook = c.invert;
        frames(1);
        press(0, 800, 400);
        frames(1);
        drag(0, 900, 450);
        frames(1);
        EXPECT_NEAR(fpc_->yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(fpc_->pitch, c.pitch, 1e-3f);
        release(0, 900, 450);
    }
    // Back to the defaults, so that the last case's inverted look and sensitivity do not carry
    // over into the bob checks.
    context().settings = engine::Settings{};

    for (bool bob : {true, false}) {
        SCOPED_TRACE(bob ? "head bob" : "no head bob");
        loadHouse();
        context().settings.headBob = bob;
        frames(10);
        const engine::SceneObject& eyes = find("Player/Eyes");
        // Both start beyond any height the eyes reach, so the first frame replaces them.
        float low = 10, high = -10;
        InputAccess::postKey(controls(), ControlKey::W, true);
        for (int i = 0; i < 30; ++i) {  // half a second, 1.5 m: two steps
            frames(1);
            low = std::min(low, eyes.localPosition().y);
            high = std::max(high, eyes.localPosition().y);
        }
        InputAccess::postKey(controls(), ControlKey::W, false);
        EXPECT_NEAR(low, 1.6f, 0.005f) << high;
        // The lowest point is the resting height, so the bob only lifts the eyes, by up to
        // bobHeight. Frames may fall just beside the peak, hence the wider tolerance with bob on;
        // with it off the height must hold almost exactly.
        EXPECT_NEAR(high - low, bob ? fpc_->bobHeight : 0, bob ? 0.005f : 1e-6f);
        seconds(0.5f);
        EXPECT_NEAR(eyes.localPosition().y, 1.6f, 1e-3f) << "standing still, the eyes settle";
    }
    context().settings = engine::Settings{};
}
