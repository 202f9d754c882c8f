// The renderer's CPU side: image decoding and PNG writing, the primitive meshes, glTF
// models, and model names from scene data kept inside content/models.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/render.h"
#include "runtime/host/temp_folder.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/mesh_data.h"
#include "runtime/render/model_loader.h"
#include "runtime/render/scene_meshes.h"
#include "tests/support/host_fixture.h"

namespace {

// A PNG of w x h pixels whose bytes count up in sevens and wrap at 256, so neighbouring pixels
// differ, alpha included.
std::vector<uint8_t> png(int w, int h) {
    engine::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> out;
    EXPECT_TRUE(runtime::encodePng(t, out));
    return out;
}

// A null error means the bytes must decode, and then to 3 x 2, the size of the one good picture.
struct ImageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // nullptr: decodes
};

TEST(ImageCodec, DecodesPicturesAndRefusesBadOrHugeOnes) {
    std::vector<uint8_t> good = png(3, 2);
    // The first 40 bytes hold the 8-byte PNG signature, the 25-byte header chunk and 7 bytes more:
    // the size can be read, but the pixels are missing.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
    std::vector<uint8_t> noise(300);
    // The bytes start 5, 36, 67, which is no PNG signature.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 31 + 5);
    // The oversized pictures are one pixel past the limit on one side and 1 pixel on the other, so
    // the limit has to hold for each side and not for the area.
    const ImageCase cases[] = {
        {"a PNG", good, nullptr},
        {"no bytes", {}, "no bytes"},
        {"noise", noise, "not an image"},
        {"a cut PNG", cut, "image"},
        {"too wide", png(4097, 1), "larger than 4096 x 4096"},
        {"too tall", png(1, 4097), "larger than 4096 x 4096"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Texture t;
        // A marker no case's picture has as its width: a refused decode must leave it standing.
        t.width = 99;
        std::string error;
        bool ok = runtime::decodeImage(c.bytes.data(), c.bytes.size(), t, error);
        if (!c.error) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(t.width, 3);
            EXPECT_EQ(t.height, 2);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(t.width, 99);  // untouched
        }
    }
}

// The alpha bytes vary too (39, 91, 143 in the first three pixels), so a codec that drops alpha or
// multiplies the colours by it would fail the comparison.
TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
    engine::Texture t;
    t.width = 5;
    t.height = 4;
    for (int i = 0; i < 5 * 4 * 4; ++i) t.pixels.push_back(static_cast<uint8_t>(i * 13));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(runtime::encodePng(t, bytes));
    engine::Texture back;
    std::string error;
    ASSERT_TRUE(runtime::decodeImage(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.pixels, t.pixels);
    // A file that cannot be read must be named in the error, since the caller may show nothing
    // else.
    EXPECT_FALSE(runtime::loadImageFile("no/such/file.png", back, error));
    EXPECT_NE(error.find("no/such/file.png"), std::string::npos);
}

TEST(PrimitiveMeshes, FillTheirSizeAndCountTextureInMetres) {
    // Three different lengths, so that two swapped axes would show in the bounds.
    const engine::Vec3 size(2, 1, 3);
    for (const char* name : {"box", "sphere", "capsule", "cylinder"}) {
        SCOPED_TRACE(name);
        runtime::MeshData m;
        ASSERT_TRUE(runtime::primitiveMesh(name, size, m));
        engine::Vec3 lo, hi;
        m.bounds(lo, hi);
        EXPECT_NEAR(hi.x - lo.x, 2, 0.02);
        EXPECT_NEAR(hi.y - lo.y, 1, 0.02);
        EXPECT_NEAR(hi.z - lo.z, 3, 0.02);
        // With a height of 1 the lowest point is at -0.5: the shapes are centred on their origin,
        // not standing on it.
        EXPECT_NEAR(lo.y, -0.5, 0.02);
        // Stretching a shape unevenly changes the length of its normals, so they must be brought
        // back to 1 afterwards.
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-3);
    }
    runtime::MeshData box;
    ASSERT_TRUE(runtime::primitiveMesh("box", size, box));
    // Six faces of two triangles each.
    EXPECT_EQ(box.triangles(), 12u);
    // Only vertices whose normal points up count, because the side faces have other lengths and
    // would hide a wrong top.
    float maxU = 0, maxV = 0;
    for (const auto& v : box.vertices)
        if (v.normal.y > 0.5f) maxU = std::max(maxU, v.uv.x), maxV = std::max(maxV, v.uv.y);
    EXPECT_FLOAT_EQ(maxU, 2);  // the top is 2 m by 3 m of texture at tiling 1
    EXPECT_FLOAT_EQ(maxV, 3);
    runtime::MeshData plane;
    ASSERT_TRUE(runtime::primitiveMesh("plane", size, plane));
    EXPECT_EQ(plane.triangles(), 2u);
    runtime::MeshData none;
    EXPECT_FALSE(runtime::primitiveMesh("teapot", size, none));
}

// Packs three bytes into 24 bits and writes them as four characters of 6 bits, with '=' for each
// missing byte. A single byte 1 becomes "AQ==", and the 44 bytes of the triangle below become 60
// characters ending in one '='.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v =
            static_cast<uint32_t>(in[i]) << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// One triangle in a glTF file with its buffer inline; `indexCount` indices, the last
// possibly naming vertex `lastIndex`.
std::string triangleGltf(int lastIndex = 2, int indexCount = 3) {
    // 36 bytes of positions and 6 of indices, then two zero bytes that round the buffer up to a
    // multiple of four.
    std::vector<uint8_t> data(44, 0);
    float pos[9] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    std::memcpy(data.data(), pos, 36);
    uint16_t idx[3] = {0, 1, static_cast<uint16_t>(lastIndex)};
    // The offsets 0 and 36 are repeated in the buffer views below, and the length 44 in the
    // buffer; a change here needs the same change there.
    std::memcpy(data.data() + 36, idx, 6);
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
  "nodes":[{"mesh":0,"translation":[0,1,0]}],
  "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
  "buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,)" +
           base64(data) + R"("}],
  "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
  "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,2,0]},
               {"bufferView":1,"componentType":5123,"count":)" +
           std::to_string(indexCount) + R"(,"type":"SCALAR"}]})";
}

// Puts model files into the models folder of the test's own data folder.
class ModelTest : public HostFixture {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dataDir() + "/models");
        std::string path = dataDir() + "/models/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the returned path is opened.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ModelTest, GltfTriangleLoadsWithItsNodeTransformAndFlatNormals) {
    runtime::MeshData m;
    std::string error;
    ASSERT_TRUE(runtime::loadGltfModel(write("tri.gltf", triangleGltf()), m, error)) << error;
    ASSERT_EQ(m.triangles(), 1u);
    engine::Vec3 lo, hi;
    m.bounds(lo, hi);
    // The corners lie at y 0 to 2 in the file and the node adds 1, which gives 1 to 3.
    EXPECT_FLOAT_EQ(lo.y, 1);  // moved up by its node
    EXPECT_FLOAT_EQ(hi.y, 3);
    // The file has no normals, so they come from the corners: edges (1, 0, 0) and (0, 2, 0) have
    // the cross product (0, 0, 2), which points along z. Either sign passes.
    EXPECT_NEAR(std::abs(m.vertices[0].normal.z), 1, 1e-5);
}

// Index 7 lies past the three vertices 0 to 2, and 30 indices of two bytes need 60 bytes where
// their view has 6.
TEST_F(ModelTest, BadModelsFailWithTheReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"index.gltf", triangleGltf(7), "names a vertex that does not exist"},
        {"count.gltf", triangleGltf(2, 30), "reads past its buffer"},
        {"text.gltf", "this is no model", "text.gltf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::MeshData m;
        std::string error;
        EXPECT_FALSE(runtime::loadGltfModel(write(c.name, c.text), m, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    runtime::MeshData m;
    std::string error;
    EXPECT_FALSE(runtime::loadGltfModel(dataDir() + "/models/absent.gltf", m, error));
}

// Model names come from scene data: one that would leave content/models is refused with a
// line naming the object, once, and the object draws nothing.
TEST_F(ModelTest, ModelNamesOutsideTheModelsFolderAreRefused) {
    write("tri.gltf", triangleGltf());
    engine::SceneObject* o = world().createObject("Statue");
    // The path leads back to the sound model written above, so the refusal can only come from the
    // name stepping out of the folder, not from a missing or broken file.
    o->addComponent<engine::MeshRenderer>()->model = "../models/tri.gltf";
    runtime::SceneMeshes meshes(dataDir() + "/models", dataDir() + "/lightmaps", context().log);
    runtime::SceneView view;
    size_t before = context().log.lines().size();
    // The second collect would log the refusal again if it were not remembered; the count below
    // allows one new line in total.
    meshes.collect(world(), view);
    meshes.collect(world(), view);
    EXPECT_TRUE(view.dynamic.empty());
    ASSERT_EQ(context().log.lines().size(), before + 1);
    const std::string& line = context().log.lines().back().text;
    EXPECT_NE(line.find("Statue"), std::string::npos) << line;
    EXPECT_NE(line.find("leaves the content folder"), std::string::npos) << line;
}

}  // namespace

#include "app/options.h"

namespace {

// The window's picture flags: values checked, and no picture from a headless run.
TEST(WindowFlags, PictureFlagsAreCheckedAndNeedAWindow) {
    // The two autopilot rows belong together: a frame count is accepted beside --record and
    // --every, and refused without them.
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {{"--screenshot", "a.png", "--frames", "5", "--size", "320x200"}, nullptr},
        {{"--autopilot", "--record", "shots", "--every", "2", "--frames", "600"}, nullptr},
        {{"--screenshot", "a.png", "--headless"}, "does not go with --headless"},
        {{"--size", "320"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--record", "d", "--every", "0"}, "--every needs seconds"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--autopilot", "--frames", "5"}, "does not apply to --autopilot"},
    };
    for (const Case& c : cases) {
        // The trace shows the first flag and its value; each case needs at least one argument, as
        // front() on an empty list is undefined.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::string error;
        auto o = app::parseOptions(c.args, error);
        if (!c.error) {
            EXPECT_TRUE(o.has_value()) << error;
        } else {
            EXPECT_FALSE(o.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // The table checks only whether flags are accepted; here the parsed values are read back, with
    // 320x200 split into width and height.
    std::string error;
    auto o = app::parseOptions({"--screenshot", "a.png", "--size", "320x200"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->width, 320);
    EXPECT_EQ(o->height, 200);
    EXPECT_EQ(o->screenshot, "a.png");
}

}  // namespace
