// What the renderer leaves out or does once: rooms behind shut doors, the flashlight's
// shadow map while nothing it holds has moved, and one draw per object that keeps still.
#include <cmath>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/render.h"
#include "runtime/render/scene_meshes.h"
#include "tests/runtime/render/render_fixture.h"

namespace {

class RenderRoomsTest : public RenderFixture {
protected:
    // One drawn frame with the eye at `eye` looking along `yaw` (degrees), after a game frame.
    engine::Texture look(const std::string& name, engine::Vec3 eye, float yaw) {
        host().frame(kDt);
        engine::Camera* cam = engine::Camera::main(world());
        EXPECT_NE(cam, nullptr);
        if (!cam) return {};
        cam->sceneObject().setPosition(eye);
        cam->sceneObject().setEulerAngles(engine::Vec3(0, yaw, 0));
        window_->present(kDt);
        engine::Texture t = window_->lastFrame();
        std::string error;
        std::filesystem::create_directories(VORMEL_SCREENS_DIR);
        EXPECT_TRUE(runtime::writePngFile(std::string(VORMEL_SCREENS_DIR) + "/" + name + ".png", t, error)) << error;
        return t;
    }
};

bool magenta(const Rgb& p) { return p.r > 200 && p.b > 200 && p.g < 80; }

// From the hall, facing the kitchen's shut door: nothing of the kitchen is drawn, not even
// a glowing box in plain line of sight behind the door. Without the door the kitchen and
// the box are drawn and seen.
TEST_F(RenderRoomsTest, RoomBehindAShutDoorDrawsNothing) {
    open("GamePlay");
    for (float t = 0; t < 11; t += kDt) host().frame(kDt);  // the intro
    renderer().setFlashlight(false);
    const engine::Vec3 eye(0, 1.6f, -7.5f);
    const float west = -90;
    engine::Texture before = look("rooms_door_shut_empty", eye, west);
    int calls = renderer().stats().drawCalls;
    long triangles = renderer().stats().triangles;
    EXPECT_EQ(renderer().stats().rooms, 1);  // the hall alone

    engine::SceneObject* marker = world().createObject("Marker");
    marker->setPosition(engine::Vec3(-6, 1.2f, -7.5f));  // in the kitchen, behind its door
    marker->addComponent<engine::MeshRenderer>()->size = engine::Vec3(0.8f);
    auto* m = marker->addComponent<engine::Material>();
    m->color = engine::Color(0, 0, 0, 1);
    m->emission = engine::Color(1, 0, 1, 1);
    engine::Texture shut = look("rooms_door_shut", eye, west);
    EXPECT_EQ(renderer().stats().drawCalls, calls);
    EXPECT_EQ(renderer().stats().triangles, triangles);
    EXPECT_EQ(countPixels(shut, magenta), 0);

    engine::SceneObject* door = nullptr;  // under a hinge of its own by now
    for (std::vector<engine::SceneObject*> stack = world().roots(); !stack.empty() && !door;) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (o->name() == "Door0") door = o;
        for (auto* c : o->children()) stack.push_back(c);
    }
    ASSERT_NE(door, nullptr);
    door->setActive(false);
    engine::Texture open = look("rooms_door_gone", eye, west);
    EXPECT_EQ(renderer().stats().rooms, 2);
    EXPECT_GT(renderer().stats().drawCalls, calls);
    EXPECT_GT(countPixels(open, magenta), 200);
}

// The shadow map is drawn once and kept while the light and the casters stay; the kept map
// still shades the wall. Moving the box in the cone draws it again, and the shadow follows.
TEST_F(RenderRoomsTest, ShadowMapIsKeptUntilACasterMoves) {
    open("shadow_wall.json");
    const Region shadow{0.47f, 0.45f, 0.53f, 0.55f};
    shot("shadow_kept_first");
    EXPECT_EQ(renderer().stats().shadowPasses, 1);
    engine::Texture kept = shot("shadow_kept");
    EXPECT_EQ(renderer().stats().shadowPasses, 0);
    float dark = meanLuminance(kept, shadow);
    engine::SceneObject* blocker = world().find("Blocker");
    blocker->setPosition(blocker->position() + engine::Vec3(0, 1.0f, 0));
    engine::Texture moved = shot("shadow_moved");
    EXPECT_EQ(renderer().stats().shadowPasses, 1);
    EXPECT_GT(meanLuminance(moved, shadow), dark * 2);  // the shadow left the middle
    blocker->setPosition(blocker->position() - engine::Vec3(0, 1.0f, 0));
    EXPECT_LT(std::abs(meanLuminance(shot("shadow_back"), shadow) - dark), 0.01f);
}

// Boxes that could move but keep still are merged after a while (and merged again when one
// changes its look); the one that moves is drawn on its own again, where it went.
TEST_F(RenderRoomsTest, StillObjectsAreMergedUntilTheyMove) {
    open("lit_room.json");
    renderer().setFlashlight(false);  // the opaque pass alone
    engine::SceneObject* pile = world().createObject("Pile");
    for (int i = 0; i < 60; ++i) {
        engine::SceneObject* b = world().createObject("Loose" + std::to_string(i), pile);
        b->setPosition(engine::Vec3(-1 + 0.1f * (i % 20), 1.2f + 0.1f * (i / 20), 3.5f));
        b->addComponent<engine::MeshRenderer>()->size = engine::Vec3(0.08f);
        b->addComponent<engine::Material>()->color = engine::Color(0.3f, 0.6f, 0.3f, 1);
    }
    shot("loose_moving");
    int loose = renderer().stats().drawCalls;
    for (int i = 0; i < runtime::SceneMeshes::kRestFrames; ++i) window_->present(kDt);
    shot("loose_still");
    int still = renderer().stats().drawCalls;
    EXPECT_LT(still, loose - 50);
    // A merged box that changes its look shows the new one.
    world().find("Pile/Loose5")->getComponent<engine::Material>()->emission = engine::Color(1, 0, 1, 1);
    EXPECT_GT(countPixels(shot("loose_still_recoloured"), magenta), 10);
    world().find("Pile/Loose5")->getComponent<engine::Material>()->emission = engine::Color(0, 0, 0, 1);
    shot("loose_still_again");
    EXPECT_EQ(renderer().stats().drawCalls, still);
    engine::SceneObject* mover = world().find("Pile/Loose0");
    mover->setPosition(engine::Vec3(0, 1.5f, 2));
    mover->getComponent<engine::Material>()->emission = engine::Color(1, 0, 1, 1);
    engine::Texture moved = shot("loose_one_moved");
    EXPECT_EQ(renderer().stats().drawCalls, still + 1);
    EXPECT_GT(countPixels(moved, magenta), 20);
}

}  // namespace
