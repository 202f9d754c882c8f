// The renderer through the window host on the offscreen driver: a lit room of the
// fixtures, the real house after the intro and from a hiding place, the developer view,
// render scale, static merging and the texture cache.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/camera.h"
#include "engine/highlight.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/player/HideMe.h"
#include "runtime/render/gl.h"
#include "runtime/render/texture_cache.h"
#include "tests/runtime/render/render_fixture.h"

namespace {

const Region kCentre{0.35f, 0.3f, 0.65f, 0.6f};
const Region k3dBand{0.2f, 0.3f, 0.8f, 0.75f};  // below the house's tip text, between the touch zones

bool green(const Rgb& p) { return p.g > 200 && p.r < 100 && p.b < 100; }
bool cyan(const Rgb& p) { return p.g > 170 && p.b > 170 && p.r < 100; }
bool glowing(const Rgb& p) { return p.r > 200 && p.g < 150 && p.b < 90; }

class RenderTest : public RenderFixture {};

TEST_F(RenderTest, LitRoomShowsLitWallsTheFlashlightAndGlow) {
    open("lit_room.json");
    engine::Texture on = shot("lit_room");
    float centre = meanLuminance(on, kCentre);
    EXPECT_GT(centre, 0.12f);
    EXPECT_GT(centre, 2 * meanLuminance(on, {0, 0, 0.1f, 0.1f}));  // the far corner of the ceiling stays dark
    EXPECT_GT(countPixels(on, glowing), 20);                       // the emissive spark
    renderer().setFlashlight(false);
    engine::Texture off = shot("lit_room_torch_off");
    EXPECT_LT(meanLuminance(off, kCentre), centre * 0.7f);
    EXPECT_GT(countPixels(off, glowing), 20);  // emission needs no light
}

// A box between the flashlight (off to the side) and a wall leaves its shadow on the wall
// in the middle of the view.
TEST_F(RenderTest, FlashlightCastsShadows) {
    open("shadow_wall.json");
    const Region shadow{0.47f, 0.45f, 0.53f, 0.55f};
    engine::Texture with = shot("shadow_on");
    world().find("Blocker")->getComponent<engine::MeshRenderer>()->castShadows = false;
    engine::Texture without = shot("shadow_off");
    EXPECT_GT(meanLuminance(without, shadow), 0.15f);
    EXPECT_LT(meanLuminance(with, shadow), meanLuminance(without, shadow) * 0.5f);
}

TEST_F(RenderTest, OutlineDrawsAroundTheOutlinedObject) {
    open("lit_room.json");
    EXPECT_GT(countPixels(shot("outline"), cyan), 40);
    world().find("Key")->getComponent<engine::Outline>()->constantOffImmediate();
    EXPECT_EQ(countPixels(shot("outline_off"), cyan), 0);
}

TEST_F(RenderTest, DeveloperViewDrawsGreenSightRays) {
    open("lit_room.json");
    EXPECT_EQ(countPixels(shot("developer_off"), green), 0);
    renderer().setDeveloperView(true);
    engine::Texture on = shot("developer_on");
    EXPECT_GT(countPixels(on, green), 60);  // the watcher's fan of rays
    EXPECT_GT(countPixels(on, [](const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }, {0, 0, 0.6f, 0.06f}),
              30);  // the readout
    // Once it has profiled a half second of frames, the times per stage and phase show
    // under the readout; off again, the world stops profiling.
    auto pale = [](const Rgb& p) { return p.b > 200 && p.g > 180 && p.r > 150 && p.r < p.b - 20; };
    EXPECT_EQ(countPixels(on, pale, {0, 0.08f, 0.9f, 0.4f}), 0);
    EXPECT_GT(countPixels(shot("developer_profile", 1.0f), pale, {0, 0.08f, 0.9f, 0.4f}), 200);
    EXPECT_TRUE(world().profiling());
    renderer().setDeveloperView(false);
    EXPECT_FALSE(world().profiling());
}

TEST_F(RenderTest, RenderScaleDrawsTheViewSmallerAndFillsTheWindow) {
    context().settings.renderScale = 0.5f;
    open("lit_room.json");
    engine::Texture half = shot("render_scale_half");
    EXPECT_EQ(renderer().stats().width, kWidth / 2);
    EXPECT_EQ(half.width, kWidth);
    EXPECT_GT(meanLuminance(half, kCentre), 0.12f);
}

// With the automatic render scale on, slow frames (fed as the window would, one a frame)
// draw the 3D view smaller while the window's picture stays full size; fast ones bring it back.
TEST_F(RenderTest, AutomaticRenderScaleFollowsTheFrameTime) {
    context().settings.autoRenderScale = true;
    open("lit_room.json");
    for (int i = 0; i < 20; ++i) renderer().setFrameTime(70);  // 1.4 s of slow frames
    engine::Texture slow = shot("render_scale_auto_slow");
    EXPECT_TRUE(renderer().stats().automatic);
    EXPECT_EQ(renderer().stats().width, kWidth / 2);
    EXPECT_EQ(slow.width, kWidth);
    EXPECT_GT(meanLuminance(slow, kCentre), 0.12f);
    for (int i = 0; i < 150; ++i) renderer().setFrameTime(1000.0 / 60, 4);  // 2.5 s of fast ones
    shot("render_scale_auto_fast");
    EXPECT_EQ(renderer().stats().width, kWidth);
    context().settings.autoRenderScale = false;  // the fixed scale again
    context().settings.renderScale = 0.7f;
    shot("render_scale_fixed");
    EXPECT_EQ(renderer().stats().width, static_cast<int>(std::lround(kWidth * 0.7)));
}

// The frame's cost the automatic render scale is fed leaves out the caller's wait between
// frames (the browser's wait for its next animation frame): a cheap frame keeps full
// resolution however long the caller waits. The same wait, not announced as one, is the
// caller's own work in the frame (the autopilot's game frames) and counts.
TEST_F(RenderTest, AutomaticRenderScaleLeavesOutTheWaitBetweenFrames) {
    context().settings.autoRenderScale = true;
    context().settings.frameCap = 10;  // a budget of 100 ms a frame, which this small room keeps on any machine
    open("lit_room.json");
    auto frames = [&](bool announced) {
        for (int i = 0; i < 10; ++i) {  // 1.5 s
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (announced) {
                window_->step();
            } else {
                host().frame(kDt);
                window_->present(kDt);
            }
        }
    };
    frames(true);
    EXPECT_GE(window_->frameMs(), 150);
    EXPECT_LE(window_->busyMs(), window_->frameMs() - 140) << "the wait is no part of the frame's cost";
    EXPECT_EQ(renderer().automaticScale(), 1.0f);
    frames(false);
    EXPECT_GE(window_->busyMs(), 150);
    EXPECT_LT(renderer().automaticScale(), 1.0f) << "the caller's own work is part of it";
}

TEST_F(RenderTest, BrightnessMultipliesThePicture) {
    context().settings.brightness = 0.5f;
    open("lit_room.json");
    float dim = meanLuminance(shot("brightness_low"), kCentre);
    context().settings.brightness = 1.5f;
    float bright = meanLuminance(shot("brightness_high"), kCentre);
    EXPECT_GT(bright, dim * 2);
}

// Two hundred static boxes of one material in one chunk draw as one mesh; hiding one
// rebuilds the merge without it.
TEST_F(RenderTest, StaticGeometryIsMergedPerMaterial) {
    open("lit_room.json");
    engine::SceneObject* pile = world().createObject("Pile");
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* b = world().createObject("Box" + std::to_string(i), pile);
        b->setPosition(engine::Vec3(-1 + 0.1f * (i % 20), 0.05f + 0.1f * (i / 20), 3.5f));
        auto* r = b->addComponent<engine::MeshRenderer>();
        r->size = engine::Vec3(0.08f);
        r->isStatic = true;
        b->addComponent<engine::Material>()->color = engine::Color(0.3f, 0.6f, 0.3f, 1);
    }
    renderer().setFlashlight(false);  // no shadow pass: the opaque pass alone
    shot("merged");
    int merged = renderer().stats().drawCalls;
    long triangles = renderer().stats().triangles;
    EXPECT_LT(merged, 15);
    world().find("Pile/Box0")->setActive(false);
    shot("merged_one_hidden");
    EXPECT_EQ(renderer().stats().triangles, triangles - 12);
    // The same boxes again, not static: one draw each.
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* b = world().createObject("Loose" + std::to_string(i), pile);
        b->setPosition(engine::Vec3(-1 + 0.1f * (i % 20), 1.2f + 0.1f * (i / 20), 3.5f));
        b->addComponent<engine::MeshRenderer>()->size = engine::Vec3(0.08f);
        b->addComponent<engine::Material>()->color = engine::Color(0.3f, 0.6f, 0.3f, 1);
    }
    shot("unmerged");
    EXPECT_GT(renderer().stats().drawCalls, merged + 150);
}

TEST_F(RenderTest, HouseAfterTheIntroShowsLitWalls) {
    open("GamePlay");
    engine::Texture house = shot("house_after_intro", 11);
    engine::Camera* cam = engine::Camera::main(world());
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->sceneObject().compareTag("MainCamera"));
    EXPECT_GT(renderer().stats().triangles, 1000);
    // Walls lit by the flashlight and the room lights, between the UI's corners.
    const Region view{0.15f, 0.12f, 0.85f, 0.75f};
    EXPECT_GT(meanLuminance(house, view), 0.04f);
    int lit = countPixels(
        house, [](const Rgb& p) { return p.luminance() > 0.12f; }, view);
    EXPECT_GT(lit, static_cast<int>(0.05f * 0.7f * 0.63f * kWidth * kHeight));
}

TEST_F(RenderTest, HidingPlaceCameraDraws) {
    open("GamePlay");
    engine::Texture player = shot("house_player", 11);
    HideMe* place = nullptr;
    std::vector<engine::SceneObject*> stack = world().roots();
    while (!stack.empty() && !place) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        place = o->getComponent<HideMe>();
        for (auto* c : o->children()) stack.push_back(c);
    }
    ASSERT_NE(place, nullptr);
    ASSERT_NE(place->hideCam, nullptr);
    // What hiding does: the player off, the hiding place's camera on.
    place->Player->setActive(false);
    place->hideCam->setActive(true);
    engine::Texture hidden = shot("house_hidden", 0.2f);
    engine::Camera* cam = engine::Camera::main(world());
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(&cam->sceneObject() == place->hideCam || cam->sceneObject().isDescendantOf(*place->hideCam));
    EXPECT_GT(renderer().stats().triangles, 200);
    EXPECT_GT(meanLuminance(hidden, k3dBand), 0.01f);
    EXPECT_GT(std::abs(meanLuminance(hidden, k3dBand) - meanLuminance(player, k3dBand)), 0.002f);
}

// The cache's pictures: a PNG as it is, a missing or damaged one as the checker with one
// log line each, and names that would leave the folder refused.
TEST_F(RenderTest, TextureCacheLoadsOnceAndShowsTheCheckerForBadPictures) {
    open("lit_room.json");
    std::string folder = dataDir() + "/textures";
    std::filesystem::create_directories(folder);
    engine::Texture t;
    t.width = 16;
    t.height = 8;
    t.pixels.assign(16 * 8 * 4, 200);
    std::string error;
    ASSERT_TRUE(runtime::writePngFile(folder + "/plank.png", t, error)) << error;
    std::ofstream(folder + "/broken.png") << "not a picture at all";
    runtime::TextureCache cache(folder, context().log);
    unsigned plank = cache.texture("plank");
    EXPECT_NE(plank, 0u);
    EXPECT_EQ(cache.texture("plank"), plank);
    EXPECT_EQ(cache.size("plank"), engine::Vec2(16, 8));
    size_t before = context().log.lines().size();
    unsigned missing = cache.texture("nothing_here");
    EXPECT_NE(missing, plank);
    EXPECT_EQ(cache.texture("broken"), missing);
    EXPECT_EQ(cache.texture("../textures/plank"), missing);
    EXPECT_EQ(cache.texture("nothing_here"), missing);
    EXPECT_EQ(cache.size("nothing_here"), engine::Vec2(64, 64));
    ASSERT_EQ(context().log.lines().size(), before + 3);  // one line per bad name, not per call
    EXPECT_NE(context().log.lines()[before].text.find("nothing_here"), std::string::npos);
    EXPECT_NE(context().log.lines()[before + 1].text.find("broken"), std::string::npos);
}

// Hostile picture files as textures (formats the decoders refuse, sides over the cap, files cut
// short): each is the checker at once, with one log line naming it.
TEST_F(RenderTest, HostileTexturesAreTheChecker) {
    open("lit_room.json");
    std::string folder = dataDir() + "/textures";
    std::filesystem::create_directories(folder);
    const char* files[] = {"radiance_49_bytes.hdr", "pnm16_82_bytes.pnm",     "png_sides_100000.png",
                           "png_cut_in_pixels.png", "jpeg_cut_in_pixels.jpg", "jpeg_sides_60000.jpg"};
    for (const char* file : files)
        std::filesystem::copy_file(std::string(VORMEL_IMAGE_CORPUS) + "/" + file, folder + "/" + file + ".png");
    runtime::TextureCache cache(folder, context().log);
    unsigned checker = cache.texture("nothing_here");
    for (const char* file : files) {
        SCOPED_TRACE(file);
        size_t before = context().log.lines().size();
        EXPECT_EQ(cache.texture(file), checker);
        EXPECT_EQ(cache.texture(file), checker);
        ASSERT_EQ(context().log.lines().size(), before + 1);
        const std::string& line = context().log.lines()[before].text;
        EXPECT_NE(line.find(std::string("texture \"") + file + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("magenta checker"), std::string::npos) << line;
    }
}

}  // namespace
