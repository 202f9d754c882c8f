// The light atlas's layout file: read back as written, damaged ones refused with the reason;
// a scene whose atlas is damaged or does not match its picture says so once and is lit per
// vertex.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/context.h"
#include "engine/texture.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/light_atlas.h"
#include "runtime/render/scene_meshes.h"
#include "tests/support/host_fixture.h"

namespace {

// Compares layouts through their JSON text: a parse that drops or changes a value gives a
// different text the second time. The refused texts then run against a copy of that layout.
TEST(LightAtlas, LayoutsAreReadBackOrRefusedWithTheReason) {
    runtime::LightAtlas atlas;
    atlas.width = 16;
    atlas.height = 8;
    atlas.lights = "1 2 3;";
    // The parentheses make six equal charts, one for each face. The braces on the next line make a
    // list of one chart, the other accepted count.
    atlas.boxes["0 0 0|box"] = runtime::BoxCharts(6, runtime::Chart{1, 1, 2, 3});
    // A chart is x, y, width, height: this one covers columns 4 to 13 of 16 and rows 1 to 5 of 8.
    atlas.boxes["5 0 0|plane"] = runtime::BoxCharts{runtime::Chart{4, 1, 10, 5}};
    runtime::LightAtlas back;
    std::string error;
    ASSERT_TRUE(back.parse(atlas.toJson(), error)) << error;
    EXPECT_EQ(back.toJson(), atlas.toJson());
    ASSERT_NE(back.find("5 0 0|plane"), nullptr);
    EXPECT_EQ(back.find("5 0 0|plane")->at(0).w, 10);
    EXPECT_EQ(back.find("elsewhere"), nullptr);

    struct Case {
        const char* text;
        const char* why;
    };
    // A chart must keep one texel free at the atlas's border. With x 1 and width 15 it ends at 16,
    // the atlas's own width, and is refused; so is a chart starting at x 0.
    const Case cases[] = {
        {"{\"width\": 16", "syntax error"},
        {"{\"height\": 8, \"lights\": \"\", \"boxes\": {}}", "not a light atlas layout"},
        {"{\"width\": 16, \"height\": 8, \"lights\": \"\", \"boxes\": {\"k\": [[1, 1, 15, 2]]}}", "outside the atlas"},
        {"{\"width\": 16, \"height\": 8, \"lights\": \"\", \"boxes\": {\"k\": [[0, 1, 2, 2]]}}", "outside the atlas"},
        {"{\"width\": 16, \"height\": 8, \"lights\": \"\", \"boxes\": {\"k\": [[1, 1, 2, 2], [1, 1, 2, 2]]}}",
         "neither six faces nor one"},
        {"{\"width\": 16, \"height\": 8, \"lights\": \"\", \"boxes\": {\"k\": [[1, 1, 2]]}}", "[x, y, width, height]"},
        {"{\"width\": 9000, \"height\": 8, \"lights\": \"\", \"boxes\": {}}", "9000 x 8 texels"},
        {"{\"width\": \"wide\", \"height\": 8, \"lights\": \"\", \"boxes\": {}}", "not a light atlas layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a filled layout, so a parse that fails halfway and has already
        // stored something shows in the comparison below.
        runtime::LightAtlas a = back;
        EXPECT_FALSE(a.parse(c.text, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(a.toJson(), back.toJson());  // left as it was
    }
}

// Writes the atlas files for one scene, collects its meshes and keeps what the log said. The files
// stay in the data folder between calls in the same test.
class LightAtlasFilesTest : public HostFixture {
protected:
    // The log's lines naming the light atlas after the scene "Lit" is gathered once.
    std::vector<std::string> gather(const std::string& layout, const engine::Texture* picture) {
        std::string folder = dataDir() + "/lightmaps";
        std::filesystem::create_directories(folder);
        // An empty layout writes nothing and leaves an earlier Lit.json in place, so a test that
        // wants none has to remove it first. The same goes for a null picture.
        if (!layout.empty()) std::ofstream(folder + "/Lit.json") << layout;
        std::string error;
        if (picture) {
            EXPECT_TRUE(runtime::writePngFile(folder + "/Lit.png", *picture, error)) << error;
        }
        EXPECT_TRUE(world().loadSceneTextNow("Lit", R"({"objects": [{"name": "Lamp", "components": [{"type": "Light"}]}]})"));
        runtime::SceneMeshes meshes(dataDir() + "/models", folder, context().log);
        runtime::SceneView view;
        // The log keeps its lines from earlier calls; only those from this index on belong to this
        // one.
        size_t first = context().log.lines().size();
        // Collected twice on purpose: a complaint repeated at each collect would come out as two
        // lines, where the tests expect one.
        meshes.collect(world(), view);
        meshes.collect(world(), view);
        std::vector<std::string> out;
        for (size_t i = first; i < context().log.lines().size(); ++i)
            if (context().log.lines()[i].text.find("light atlas") != std::string::npos)
                out.push_back(context().log.lines()[i].text);
        engine::Texture taken;
        EXPECT_TRUE(meshes.takeAtlasPicture(taken));  // what the renderer draws with: black when refused
        withAtlas_ = taken.width > 0;
        return out;
    }
    // Set by each gather: whether the picture handed over had any width.
    bool withAtlas_ = false;
};

// A white, opaque picture with four bytes per pixel; the atlas tests care only about its size.
engine::Texture picture(int w, int h) {
    engine::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    return t;
}

TEST_F(LightAtlasFilesTest, AScenesAtlasIsReadOrRefusedOnce) {
    const std::string layout = R"({"width": 4, "height": 4, "lights": "", "boxes": {}})";
    const engine::Texture fits = picture(4, 4), wrong = picture(8, 4);
    EXPECT_TRUE(gather(layout, &fits).empty());
    EXPECT_TRUE(withAtlas_);
    auto lines = gather(layout, &wrong);
    EXPECT_FALSE(withAtlas_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is not the 4 x 4 texels its layout says"), std::string::npos) << lines[0];
    // The picture that fits is written again, so the cut layout is the only thing wrong.
    lines = gather("{\"width\": 4,", &fits);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("syntax error"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("lit per vertex"), std::string::npos) << lines[0];
    std::filesystem::remove(dataDir() + "/lightmaps/Lit.png");
    lines = gather(layout, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Lit.png"), std::string::npos) << lines[0];
    std::filesystem::remove(dataDir() + "/lightmaps/Lit.json");
    EXPECT_TRUE(gather("", nullptr).empty());  // a scene without an atlas: nothing to say
    EXPECT_FALSE(withAtlas_);
}

}  // namespace
