// glTF models as a broken mod or a hostile download would write them: every one gets an
// error naming the file and what is wrong, never a crash, a huge allocation or a read
// outside the model's folder; sound models load, their node trees drawn once.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/render/model_loader.h"
#include "tests/support/host_fixture.h"

namespace {

// A triangle's three corners and its three 16-bit indices, as tri.bin holds them.
std::string triangleBin() {
    std::string bin(42, '\0');
    float pos[9] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    uint16_t idx[3] = {0, 1, 2};
    std::memcpy(bin.data(), pos, 36);
    std::memcpy(bin.data() + 36, idx, 6);
    return bin;
}

// A glTF of nodes over one triangle mesh read from `uri`; each part can be replaced.
struct Model {
    std::string scenes = R"("scene":0,"scenes":[{"nodes":[0]}],)";
    std::string nodes = R"([{"mesh":0}])";
    std::string buffers = R"([{"byteLength":42,"uri":"tri.bin"}])";
    std::string views = R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}])";
    std::string count = "3";
    std::string text() const {
        return R"({"asset":{"version":"2.0"},)" + scenes + R"("nodes":)" + nodes +
               R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"buffers":)" + buffers +
               R"(,"bufferViews":)" + views + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":)" + count +
               R"(,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    }
};

Model with(std::string Model::*part, std::string value) {
    Model m;
    m.*part = std::move(value);
    return m;
}

// A chain of `depth` nodes, each the child of the one before, the last drawing the mesh.
std::string chain(int depth) {
    std::string nodes = "[";
    for (int i = 0; i < depth; ++i) {
        nodes.append(i ? "," : "");
        if (i + 1 < depth)
            nodes.append(R"({"children":[)").append(std::to_string(i + 1)).append("]}");
        else
            nodes.append(R"({"mesh":0})");
    }
    return nodes + "]";
}

class ModelLoaderTest : public HostFixture {
protected:
    std::string models() {
        std::string dir = dataDir() + "/models";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/tri.bin", std::ios::binary) << triangleBin();
        std::ofstream(dataDir() + "/secret.bin", std::ios::binary) << triangleBin();
        return dir;
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = models() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(ModelLoaderTest, HostileModelsAreRefusedWithTheFileAndTheReason) {
    std::string outside = dataDir() + "/secret.bin";
    std::filesystem::create_directories(models());
    std::filesystem::create_symlink(outside, models() + "/link.bin");
    std::string deepJson = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        Model model;
        const char* error;
    } cases[] = {
        {"missing_buffer.gltf",
         with(&Model::views, R"([{"buffer":3,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}])"),
         "buffer view 0 names buffer 3, which does not exist"},
        {"no_buffers.gltf", with(&Model::buffers, "[]"), "names buffer 0, which does not exist"},
        {"count_2_63.gltf", with(&Model::count, "9223372036854775808"), "accessor 0 (9223372036854775808 elements) reads past"},
        {"count_max.gltf", with(&Model::count, "18446744073709551615"), "reads past its buffer view"},
        {"count_4.gltf", with(&Model::count, "4"), "accessor 0 (4 elements) reads past its buffer view"},
        {"view_past.gltf", with(&Model::views, R"([{"buffer":0,"byteOffset":40,"byteLength":36},{"buffer":0,"byteLength":6}])"),
         "buffer view 0 reaches past its buffer"},
        {"up.gltf", with(&Model::buffers, R"([{"byteLength":42,"uri":"../secret.bin"}])"),
         "'../secret.bin' leaves the model's folder"},
        {"absolute.gltf", with(&Model::buffers, R"([{"byteLength":42,"uri":")" + outside + R"("}])"),
         "leaves the model's folder"},
        {"link.gltf", with(&Model::buffers, R"([{"byteLength":42,"uri":"link.bin"}])"), "'link.bin' leaves the model's folder"},
        {"no_mesh.gltf", with(&Model::nodes, R"([{"mesh":4}])"), "node 0 names mesh 4, which does not exist"},
        {"no_child.gltf", with(&Model::nodes, R"([{"mesh":0,"children":[7]}])"), "node 0 names child 7, which does not exist"},
        {"no_root.gltf", with(&Model::scenes, R"("scenes":[{"nodes":[2]}],)"), "scene 0 names node 2, which does not exist"},
        {"cycle.gltf", with(&Model::nodes, R"([{"mesh":0,"children":[1]},{"children":[0]}])"), "node 0 is reached twice"},
        {"two_parents.gltf", with(&Model::nodes, R"([{"children":[1,2]},{"children":[2]},{"mesh":0}])"),
         "node 2 is reached twice"},
        {"deep.gltf", with(&Model::nodes, chain(200)), "nodes nest deeper than 128"},
        {"deep_json.gltf", with(&Model::scenes, R"("scene":0,"scenes":[{"nodes":[0]}],"extras":)" + deepJson + ","),
         "its JSON nests deeper than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::MeshData m;
        std::string error;
        std::string path = write(c.name, c.model.text());
        EXPECT_FALSE(runtime::loadGltfModel(path, m, error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(m.vertices.empty());
    }
}

// Sound models, each with the triangles it draws: a buffer beside the model, a tree 128
// deep, no scene (every node that is no other's child a root, so children draw once), and
// 10,000 nodes side by side (the benchmark ModelLoadNodes shows the cost is linear).
TEST_F(ModelLoaderTest, SoundModelsDrawEveryNodeOnce) {
    std::string many = "[", roots;
    for (int i = 0; i < 10000; ++i) {
        many.append(i ? "," : "").append(R"({"mesh":0,"translation":[)").append(std::to_string(i)).append(",0,0]}");
        roots.append(i ? "," : "").append(std::to_string(i));
    }
    Model wide = with(&Model::nodes, many + "]");
    wide.scenes = R"("scenes":[{"nodes":[)" + roots + "]}],";
    Model sceneless = with(&Model::nodes, R"([{"mesh":0,"children":[1]},{"mesh":0,"translation":[0,0,5]}])");
    sceneless.scenes = "";
    struct Case {
        const char* name;
        Model model;
        size_t triangles;
    } cases[] = {
        {"tri.gltf", Model{}, 1},
        {"deep.gltf", with(&Model::nodes, chain(129)), 1},
        {"sceneless.gltf", sceneless, 2},
        {"wide.gltf", wide, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::MeshData m;
        std::string error;
        ASSERT_TRUE(runtime::loadGltfModel(write(c.name, c.model.text()), m, error)) << error;
        EXPECT_EQ(m.triangles(), c.triangles);
    }
}

// The fuzz target's committed corpus, each file beside tri.bin: the sound models load with
// their triangles, the hostile ones are refused with the reason.
TEST_F(ModelLoaderTest, TheGltfCorpusLoadsOrIsRefusedWithTheReason) {
    struct Case {
        const char* file;
        size_t triangles;   // when it loads
        const char* error;  // nullptr: loads
    } cases[] = {
        {"tri.gltf", 1, nullptr},
        {"tri_inline.gltf", 1, nullptr},
        {"tri.glb", 1, nullptr},
        {"sceneless.gltf", 2, nullptr},
        {"nodes_10000.gltf", 10000, nullptr},
        {"missing_buffer.gltf", 0, "names buffer 3, which does not exist"},
        {"no_buffers.gltf", 0, "names buffer 0, which does not exist"},
        {"count_2_63.gltf", 0, "reads past its buffer view"},
        {"up_uri.gltf", 0, "'../secret.bin' leaves the model's folder"},
        {"absolute_uri.gltf", 0, "leaves the model's folder"},
        {"cycle.gltf", 0, "is reached twice"},
        {"deep_200.gltf", 0, "nest deeper than 128"},
        {"deep_json_100000.gltf", 0, "its JSON nests deeper than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::string(VORMEL_GLTF_CORPUS) + "/" + c.file, std::ios::binary);
        std::string path = write(c.file, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        runtime::MeshData m;
        std::string error;
        EXPECT_EQ(runtime::loadGltfModel(path, m, error), c.error == nullptr) << error;
        if (c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_EQ(m.triangles(), c.triangles);
    }
}

}  // namespace
