// Files no game should read whole, as each reader of the game meets them: a link to
// /dev/zero, a FIFO no one writes to, a file over its kind's cap, and JSON nested 100,000
// deep. Each is refused at once with the file named (a hang here is a test timeout), and
// the reader goes on as with any bad file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation.h"
#include "engine/application.h"
#include "engine/log.h"
#include "runtime/animation/controller_data.h"
#include "runtime/core/json_read.h"
#include "runtime/core/read_file.h"
#include "runtime/host/game_host.h"
#include "runtime/host/scene_file.h"
#include "runtime/host/temp_folder.h"
#include "runtime/web/deployment_settings.h"

namespace {

namespace fs = std::filesystem;

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Makes `path` the hostile file of the case: a link to /dev/zero, a FIFO, a link to a FIFO,
// or JSON text nested 100,000 deep.
enum class Hostile { LinkToZero, Fifo, LinkToFifo, DeepJson };
const char* nameOf(Hostile h) {
    switch (h) {
        case Hostile::LinkToZero: return "LinkToZero";
        case Hostile::Fifo: return "Fifo";
        case Hostile::LinkToFifo: return "LinkToFifo";
        case Hostile::DeepJson: return "DeepJson";
    }
    return "";
}
// What the refusal says.
const char* sayingOf(Hostile h) {
    switch (h) {
        case Hostile::LinkToZero: return "a device, not a regular file";
        case Hostile::Fifo:
        case Hostile::LinkToFifo: return "a pipe (FIFO), not a regular file";
        case Hostile::DeepJson: return "nested more than 64 levels deep at line 1, column ";
    }
    return "";
}
void make(Hostile h, const std::string& path) {
    switch (h) {
        case Hostile::LinkToZero: fs::create_symlink("/dev/zero", path); break;
        case Hostile::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
        case Hostile::LinkToFifo:
            ASSERT_EQ(mkfifo((path + ".fifo").c_str(), 0600), 0);
            fs::create_symlink(path + ".fifo", path);
            break;
        case Hostile::DeepJson: write(path, "{\"objects\": " + nested(100000) + "}"); break;
    }
}
const Hostile kAll[] = {Hostile::LinkToZero, Hostile::Fifo, Hostile::LinkToFifo, Hostile::DeepJson};

TEST(ReadFile, OnlyRegularFilesWithinTheCapOfTheirKind) {
    runtime::TempFolder folder("vormel-hostile");
    const std::string dir = folder.path();
    write(dir + "/small.json", "{}");
    write(dir + "/big.json", std::string(2 * 1024 * 1024, ' '));
    fs::create_symlink(dir + "/small.json", dir + "/link.json");
    make(Hostile::LinkToZero, dir + "/zero.json");
    make(Hostile::Fifo, dir + "/fifo.json");
    make(Hostile::LinkToFifo, dir + "/linkfifo.json");
    struct Case {
        std::string file;
        bool reads;
        runtime::FileError::Kind kind;
        std::string why;
    };
    using K = runtime::FileError::Kind;
    const Case cases[] = {
        {"small.json", true, K::Missing, ""},
        {"link.json", true, K::Missing, ""},  // a link to a regular file is followed
        {"zero.json", false, K::NotRegular, "a device, not a regular file"},
        {"fifo.json", false, K::NotRegular, "a pipe (FIFO), not a regular file"},
        {"linkfifo.json", false, K::NotRegular, "a pipe (FIFO), not a regular file"},
        {"big.json", false, K::TooLarge, "2 MB, over the 1 MB cap of a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = "untouched";
        runtime::FileError error;
        EXPECT_EQ(runtime::readFile(dir + "/" + c.file, text, runtime::fileKinds::kSettings, &error), c.reads);
        if (c.reads) {
            EXPECT_EQ(text, "{}");
            continue;
        }
        EXPECT_EQ(text, "untouched");
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.message(), dir + "/" + c.file + ": " + c.why);
    }
    // /dev/stdin and the like, whatever they are here, are never read.
    std::string text;
    EXPECT_FALSE(runtime::readFile("/dev/zero", text));
    EXPECT_FALSE(runtime::readFile("/dev/null", text));
    // The same file under a larger cap reads.
    EXPECT_TRUE(runtime::readFile(dir + "/big.json", text, runtime::fileKinds::kScene));
    EXPECT_EQ(text.size(), 2u * 1024 * 1024);
}

TEST(JsonDepth, CountsBracketsOutsideStrings) {
    struct Case {
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {nested(64), false},
        {nested(65), true},
        {"{\"a\": " + nested(63) + "}", false},
        {"{\"a\": " + nested(64) + "}", true},
        {"[\"" + std::string(500, '[') + "\"]", false},      // brackets inside a text
        {"[\"\\\"" + std::string(500, '{') + "\"]", false},  // after an escaped quote, still a text
        {"[\"\\\\\", " + nested(64) + "]", true},            // an escaped backslash ends the text
        {std::string(100000, '['), true},                    // never closed: refused all the same
        {"]]]]" + nested(64), false},                        // stray closers do not go below zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(runtime::jsonTooDeepAt(c.text).has_value(), c.refused);
        nlohmann::json out = "untouched";
        std::string why;
        bool parsed = runtime::parseJson(c.text, out, why);
        if (c.refused) {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(why.rfind("nested more than 64 levels deep at line 1, column ", 0), 0u) << why;
            EXPECT_EQ(out, "untouched");
        }
    }
    EXPECT_EQ(runtime::jsonDepthProblem("{\n  \"a\": " + nested(64) + "}"),
              "nested more than 64 levels deep at line 2, column 71");
}

// Each reader of the game, with each hostile file where it reads.
class HostileFile : public testing::TestWithParam<Hostile> {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    runtime::TempFolder folder{"vormel-hostile"};
};

TEST_P(HostileFile, DeploymentSettingsFallBackToTheDefaults) {
    make(GetParam(), folder.path() + "/settings.json");
    engine::Log log;
    if (GetParam() == Hostile::DeepJson)
        write(folder.path() + "/settings.json", R"({"networks": {"x": )" + nested(100000) + "}}");
    runtime::DeploymentSettings s = runtime::DeploymentSettings::read(folder.path(), log);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].text;
    EXPECT_EQ(line.rfind(folder.path() + "/settings.json: ", 0), 0u) << line;
    EXPECT_NE(line.find(sayingOf(GetParam())), std::string::npos) << line;
    EXPECT_NE(line.find("using the defaults"), std::string::npos) << line;
    EXPECT_TRUE(s.flatten().empty());
}

TEST_P(HostileFile, ScenesByNameAndByFileAreRefused) {
    const std::string scenes = folder.path() + "/scenes";
    fs::create_directories(scenes);
    write(scenes + "/build.json", R"({"scenes": ["Bad"]})");
    make(GetParam(), scenes + "/Bad.json");
    runtime::resetGameStatics();
    runtime::HostOptions options;
    options.contentDir = folder.path();
    options.dataDir = folder.path() + "/data";
    options.echoLog = false;
    runtime::GameHost game(options);
    ASSERT_EQ(game.setupError(), "");
    EXPECT_FALSE(game.start("Bad"));  // by its name in the build list
    EXPECT_EQ(game.world().lastLoadError().rfind(scenes + "/Bad.json: ", 0), 0u) << game.world().lastLoadError();
    EXPECT_NE(game.world().lastLoadError().find(sayingOf(GetParam())), std::string::npos) << game.world().lastLoadError();
    std::string error;
    // As --scene FILE names it (the game's line names the file before this error).
    EXPECT_FALSE(runtime::loadSceneOrFile(game.world(), scenes + "/Bad.json", error));
    EXPECT_NE(error.find(GetParam() == Hostile::DeepJson ? "scene 'Bad': " : scenes + "/Bad.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(sayingOf(GetParam())), std::string::npos) << error;
    runtime::resetGameStatics();
}

TEST_P(HostileFile, TheBuildListIsRefused) {
    fs::create_directories(folder.path() + "/scenes");
    make(GetParam(), folder.path() + "/scenes/build.json");
    std::vector<runtime::SceneEntry> scenes;
    std::string error;
    EXPECT_FALSE(runtime::readBuildList(folder.path(), scenes, error));
    EXPECT_EQ(error.rfind(folder.path() + "/scenes/build.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(sayingOf(GetParam())), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, testing::ValuesIn(kAll),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(JsonDepth, AnAnimationControllerNestedTooDeepIsRefused) {
    engine::AnimatorControllerData data;
    std::string error;
    EXPECT_FALSE(runtime::parseController("deep", "{\"states\": " + nested(100000) + "}", data, error));
    EXPECT_EQ(error.rfind("nested more than 64 levels deep", 0), 0u) << error;
}

}  // namespace
