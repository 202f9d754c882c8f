// The house's light atlas against light per vertex (the same house from a content folder
// without content/lightmaps/): the same look where the light is the same, shadows where a
// wall or a table stands between a lamp and a surface.
#include <filesystem>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/render.h"
#include "runtime/host/temp_folder.h"
#include "tests/runtime/render/render_fixture.h"

namespace {

namespace fs = std::filesystem;

struct View {
    const char* name;
    engine::Vec3 eye;
    float pitch, yaw;
};

// The 3D part of a picture below the tip text and right of the stick, as a grid of 4 x 3.
std::vector<Region> grid() {
    std::vector<Region> out;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            out.push_back(
                Region{0.25f + 0.75f * x / 4, 0.3f + 0.7f * y / 3, 0.25f + 0.75f * (x + 1) / 4, 0.3f + 0.7f * (y + 1) / 3});
    return out;
}

// How uneven a region is: the mean luminance step between pixels 2 apart over its mean.
float blotchiness(const engine::Texture& t, Region r) {
    double steps = 0, sum = 0;
    for (int y = static_cast<int>(r.y0 * t.height); y < static_cast<int>(r.y1 * t.height); ++y)
        for (int x = static_cast<int>(r.x0 * t.width); x + 2 < static_cast<int>(r.x1 * t.width); ++x) {
            const uint8_t *p = t.at(x, y), *q = t.at(x + 2, y);
            float a = Rgb{p[0], p[1], p[2]}.luminance(), b = Rgb{q[0], q[1], q[2]}.luminance();
            steps += std::abs(a - b);
            sum += a;
        }
    return sum > 0 ? static_cast<float>(steps / sum) : 0;
}

class RenderLightTest : public RenderFixture {
protected:
    // The house after its intro, the flashlight off, from the content folder `content`.
    void openHouse(const std::string& content) {
        window_.reset();
        host_.reset();
        runtime::resetGameStatics();
        runtime::HostOptions options;
        options.contentDir = content;
        options.dataDir = dataDir_;
        options.echoLog = std::getenv("VORMEL_TEST_ECHO") != nullptr;
        host_ = std::make_unique<runtime::GameHost>(options);
        open("GamePlay");
        for (float t = 0; t < 11; t += kDt) host().frame(kDt);
        renderer().setFlashlight(false);
    }
    engine::Texture look(const std::string& name, const View& v) {
        host().frame(kDt);
        engine::Camera* cam = engine::Camera::main(world());
        EXPECT_NE(cam, nullptr);
        if (!cam) return {};
        cam->sceneObject().setPosition(v.eye);
        cam->sceneObject().setEulerAngles(engine::Vec3(v.pitch, v.yaw, 0));
        window_->present(kDt);
        engine::Texture t = window_->lastFrame();
        std::string error;
        fs::create_directories(VORMEL_SCREENS_DIR);
        EXPECT_TRUE(runtime::writePngFile(std::string(VORMEL_SCREENS_DIR) + "/" + name + ".png", t, error)) << error;
        return t;
    }
    // The game's content folder less its light atlases: every other entry linked.
    std::string contentWithoutAtlas() {
        farm_ = std::make_unique<runtime::TempFolder>("vormel-content");
        fs::path content = runtime::findContentDir(nullptr);
        for (const auto& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "lightmaps")
                fs::create_symlink(fs::absolute(entry.path()), fs::path(farm_->path()) / entry.path().filename());
        return farm_->path();
    }

    std::unique_ptr<runtime::TempFolder> farm_;
};

const View kViews[] = {
    {"start", {8, 1.6f, -7.5f}, 0, -90},      // where the player starts, towards the hall
    {"hall", {0, 1.6f, -9.2f}, 5, 0},         // down the hall from its south end
    {"library", {4.2f, 1.6f, 5.6f}, 12, 63},  // a lit room with furniture
};

// Region by region the atlas is as bright as light per vertex (a little darker where a wall
// now stops a lamp that lit through it), and no blotchier; a table's shadow darkens the
// floor under it, which light per vertex leaves lit; the wall between the hall and the
// dining room stops the hall's lamp, which light per vertex let through.
TEST_F(RenderLightTest, BakedLightKeepsTheLookAndShadowsWhatStandsInTheWay) {
    const View underTable{"under_table", {5.2f, 0.7f, 8.7f}, 20, 90};  // the library table, from low down
    const View dining{"dining", {-6.5f, 1.6f, -3.5f}, 30, 90};         // the dining room's floor along the hall's wall
    std::vector<engine::Texture> baked, perVertex;
    openHouse(runtime::findContentDir(nullptr));
    for (const View& v : kViews) baked.push_back(look(std::string("light_atlas_") + v.name, v));
    engine::Texture tableBaked = look("light_atlas_under_table", underTable);
    engine::Texture diningBaked = look("light_atlas_dining", dining);
    openHouse(contentWithoutAtlas());
    for (const View& v : kViews) perVertex.push_back(look(std::string("light_vertex_") + v.name, v));
    engine::Texture tableVertex = look("light_vertex_under_table", underTable);
    engine::Texture diningVertex = look("light_vertex_dining", dining);

    for (size_t i = 0; i < std::size(kViews); ++i) {
        SCOPED_TRACE(kViews[i].name);
        EXPECT_GT(meanLuminance(baked[i]), 0.8f * meanLuminance(perVertex[i]));
        for (const Region& r : grid()) {
            // Half at least: a region may lie in a table's shadow, which light per vertex has not.
            float was = meanLuminance(perVertex[i], r), is = meanLuminance(baked[i], r);
            EXPECT_GT(is, 0.5f * was) << "region at " << r.x0 << ", " << r.y0;
            if (was > 0.02f) {
                EXPECT_LT(blotchiness(baked[i], r), 1.25f * blotchiness(perVertex[i], r) + 0.02f)
                    << "region at " << r.x0 << ", " << r.y0;
            }
        }
    }
    // The floor in the table's shadow against the floor beside it, in the lamp's light.
    const Region shade{0.33f, 0.5f, 0.47f, 0.7f}, lit{0.6f, 0.55f, 0.75f, 0.75f};
    EXPECT_LT(meanLuminance(tableBaked, shade), 0.65f * meanLuminance(tableBaked, lit));
    EXPECT_GT(meanLuminance(tableVertex, shade), 0.7f * meanLuminance(tableVertex, lit));
    // The dining room has no lamp: its floor by the hall's wall was lit through the wall.
    const Region floor{0.3f, 0.45f, 0.65f, 0.6f};
    EXPECT_LT(meanLuminance(diningBaked, floor), 0.6f * meanLuminance(diningVertex, floor));
}

engine::SceneObject* findLamp(engine::World& world, const std::string& name) {
    for (std::vector<engine::SceneObject*> stack = world.roots(); !stack.empty();) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (o->name() == name && o->getComponent<engine::Light>()) return o;
        for (auto* c : o->children()) stack.push_back(c);
    }
    return nullptr;
}

// A static box the atlas does not know (added after the bake) is lit per vertex, not left
// dark; once a room light changes, the atlas (baked with the old light) is no longer used:
// the library darkens with its lamp turned down.
TEST_F(RenderLightTest, WhatTheAtlasDoesNotKnowIsLitPerVertex) {
    openHouse(runtime::findContentDir(nullptr));
    const View library = kViews[2];
    engine::Texture before = look("light_unknown_before", library);
    engine::SceneObject* box = world().createObject("Crate");
    box->setPosition(engine::Vec3(7.0f, 0.4f, 7.0f));  // below the library's lamp
    auto* r = box->addComponent<engine::MeshRenderer>();
    r->size = engine::Vec3(0.8f);
    r->isStatic = true;
    box->addComponent<engine::Material>()->color = engine::Color(0.9f, 0.9f, 0.9f, 1);
    engine::Texture crate = look("light_unknown_crate", library);
    const Region where{0.3f, 0.35f, 0.75f, 1.0f};
    int bright = countPixels(
        crate, [](const Rgb& p) { return p.luminance() > 0.2f; }, where);
    EXPECT_GT(bright, 500);  // the crate's lit top and sides
    EXPECT_LT(countPixels(
                  before, [](const Rgb& p) { return p.luminance() > 0.2f; }, where),
              bright / 10);

    world().destroy(box);
    engine::SceneObject* lamp = findLamp(world(), "Library");
    ASSERT_NE(lamp, nullptr);
    lamp->getComponent<engine::Light>()->intensity = 0.2f;
    engine::Texture dim = look("light_unknown_dim", library);
    const Region floor{0.25f, 0.6f, 1.0f, 1.0f};
    EXPECT_LT(meanLuminance(dim, floor), 0.6f * meanLuminance(before, floor));
}

// The flashlight's shadow map is drawn only for what moves near it, to the light: with a
// hand held before the torch, moving the torch draws it no more; a box standing in the cone
// draws it again at every step; the box beyond its reach, no more again.
TEST_F(RenderLightTest, TheFlashlightsShadowMapHoldsOnlyWhatMovesNearIt) {
    open("shadow_wall.json");
    engine::SceneObject* torch = world().find("Torch");
    engine::SceneObject* blocker = world().find("Blocker");
    ASSERT_TRUE(torch && blocker);
    const engine::Vec3 inCone = blocker->position();
    blocker->setPosition(engine::Vec3(0, 1.5f, -20));  // behind the torch
    engine::SceneObject* hand = world().createObject("Hand", torch);
    hand->setLocalPosition(engine::Vec3(0.15f, -0.1f, 0.3f));
    hand->addComponent<engine::MeshRenderer>()->size = engine::Vec3(0.06f);
    auto walk = [&](const char* name, int steps) {
        int passes = 0;
        for (int i = 0; i < steps; ++i) {
            torch->setPosition(torch->position() + engine::Vec3(0.05f, 0, 0));
            shot(name);
            passes += renderer().stats().shadowPasses;
        }
        return passes;
    };
    EXPECT_EQ(walk("torch_hand_first", 1), 1);
    EXPECT_EQ(walk("torch_hand", 4), 0);
    blocker->setPosition(inCone);
    EXPECT_EQ(walk("torch_box", 4), 4);
    blocker->setPosition(torch->position() + engine::Vec3(0, 0, 9));  // ahead, past the shadow's reach
    walk("torch_far_first", 1);
    EXPECT_EQ(walk("torch_far", 4), 0);
}

}  // namespace
