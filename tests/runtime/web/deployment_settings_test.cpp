// The deployment settings: the committed file reads clean, bad files give one clear line
// and the defaults, content addresses become absolute file addresses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/log.h"
#include "runtime/host/game_host.h"
#include "runtime/host/temp_folder.h"
#include "runtime/web/deployment_settings.h"

namespace {

using runtime::DeploymentSettings;

TEST(DeploymentSettings, CommittedFileReadsClean) {
    engine::Log log;
    std::string content = runtime::findContentDir(nullptr);
    DeploymentSettings s = DeploymentSettings::read(content, log);
    EXPECT_EQ(s.problem(), "");
    EXPECT_TRUE(log.lines().empty());
    // Absent areas and areas of another kind both fail here, and the streamed name tells which one
    // it was.
    for (const char* area : {"links", "promotion", "rating", "networks"}) EXPECT_TRUE(s.area(area).is_object()) << area;
    EXPECT_NE(s.text("links", "appDetails"), "");
    // The bundled lists are files of the content folder, found from wherever it lies.
    std::string list = s.text("promotion", "listUrl");
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // It is an ASSERT because the cut below needs at least these characters.
    ASSERT_EQ(list.rfind("file:///", 0), 0u) << list;
    EXPECT_TRUE(std::filesystem::exists(list.substr(7))) << list;
}

TEST(DeploymentSettings, BadFilesGiveOneLineAndDefaults) {
    struct Case {
        const char* text;
        const char* says;
    };
    // In turn: text cut off inside an object, valid JSON whose root is a list, an area holding a
    // text, and no text at all. The first case alone pins the line number in the message.
    const Case cases[] = {
        {"{ \"links\": { \"appDetails\": ", "syntax error at line 1"},
        {"[1, 2]", "not an object of areas"},
        {"{ \"links\": \"https://x\" }", "area 'links' is not an object"},
        {"", "syntax error"},
    };
    for (const Case& c : cases) {
        // A fresh log for each case, so that the count of one below belongs to this text alone.
        engine::Log log;
        DeploymentSettings s = DeploymentSettings::parse(c.text, "settings.json", "content", log);
        // Must be an ASSERT: the checks below index the first line, which would be out of range in
        // an empty log.
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("using the defaults"), std::string::npos);
        EXPECT_EQ(s.text("links", "appDetails", "fallback"), "fallback");
        // A refused file leaves nothing behind, not even the parts that stood before the error.
        EXPECT_TRUE(s.flatten().empty());
    }
    engine::Log log;
    // With no file to parse, reading still returns a settings object and reports through the log
    // in a single line.
    DeploymentSettings missing = DeploymentSettings::read("/nonexistent-folder", log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("cannot read"), std::string::npos);
}

TEST(DeploymentSettings, FlattensAndResolvesContentAddresses) {
    engine::Log log;
    DeploymentSettings s = DeploymentSettings::parse(
        R"({ "promotion": { "listUrl": "content:promo/a.plist", "other": "https://x/content:y" },
             "networks": { "video": { "key": "k1", "fills": [true, 3] } } })",
        "settings.json", "some/content", log);
    EXPECT_EQ(s.problem(), "");
    std::map<std::string, std::string> flat = s.flatten();
    std::string abs = std::filesystem::absolute("some/content").lexically_normal().generic_string();
    EXPECT_EQ(flat["promotion.listUrl"], "file://" + abs + "/promo/a.plist");
    // The content: prefix counts at the start of a value; here it stands inside a web address, so
    // the text stays as it is.
    EXPECT_EQ(flat["promotion.other"], "https://x/content:y");
    EXPECT_EQ(flat["networks.video.key"], "k1");
    // Nested names are joined with dots, and a list element takes its index as the last part.
    // Values that are not texts are written out as text: true becomes "true" and 3 becomes "3".
    EXPECT_EQ(flat["networks.video.fills.0"], "true");
    EXPECT_EQ(flat["networks.video.fills.1"], "3");
    engine::Application app(log);
    s.publish(app);
    // Publishing keeps the same dotted names. An absent setting reads as an empty text, so a
    // reader of the application cannot tell it from one set to "".
    EXPECT_EQ(app.deploymentSetting("networks.video.key"), "k1");
    EXPECT_EQ(app.deploymentSetting("networks.absent"), "");
}

// A setting the game reads as a text that holds another kind of value is left out, as if
// absent, with one line naming it; the other settings stay.
TEST(DeploymentSettings, WrongKindsAreLeftOutWithOneLineEach) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;  // what each line says after the file's name
    };
    // Expected lines are compared by index and as beginnings, so their order matters but their
    // endings may be left off; the first case alone spells out the full sentence. The 60-digit
    // number in the last case does not fit a 64-bit integer and is reported in its floating-point
    // form.
    const Case cases[] = {
        {R"({ "links": { "appDetails": 0, "developerPage": "https://d" } })",
         {"links.appDetails is 0, not a text; that setting is left out (its default is used)"}},
        {R"({ "links": { "appDetails": ["https://a"], "incentiveStorePage": true },
              "promotion": { "listUrl": { "url": "x" } }, "rating": { "listUrl": null },
              "network": { "reachability": 3.5 } })",
         {"links.appDetails is a list, not a text", "links.incentiveStorePage is true, not a text",
          "promotion.listUrl is an object, not a text", "rating.listUrl is null, not a text",
          "network.reachability is 3.5, not a text"}},
        {R"({ "links": { "developerPage": 123456789012345678901234567890123456789012345678901234567890 } })",
         {"links.developerPage is 1.2345678901234567e+59, not a text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Log log;
        DeploymentSettings s = DeploymentSettings::parse(c.text, "settings.json", "content", log);
        // Stops the case on a wrong count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(log.lines().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(log.lines()[i].text.rfind("settings.json: " + c.lines[i], 0), 0u) << log.lines()[i].text;
        // When several settings are wrong, as in the second case with its five lines, the problem
        // kept is the first one logged.
        EXPECT_EQ(s.problem(), log.lines()[0].text);
        std::map<std::string, std::string> flat = s.flatten();
        // In each case these five are either absent or of the wrong kind, so none may appear.
        // links.developerPage is not in the list because the first case gives it a good value.
        for (const char* setting :
             {"links.appDetails", "links.incentiveStorePage", "promotion.listUrl", "rating.listUrl", "network.reachability"})
            EXPECT_EQ(flat.count(setting), 0u) << setting;
    }
    // The game's own link from the store page and the identifier: never "0com.vormel.game".
    engine::Log log;
    DeploymentSettings s = DeploymentSettings::parse(cases[0].text, "settings.json", "content", log);
    engine::Application app(log);
    s.publish(app);
    EXPECT_EQ(app.deploymentSetting("links.appDetails"), "");
    EXPECT_EQ(app.deploymentSetting("links.developerPage"), "https://d");
}

// The settings' network answer reaches the application of a game started on them.
TEST(DeploymentSettings, NetworkAnswerReachesTheGame) {
    struct Case {
        const char* value;
        engine::Reachability expected;
        size_t warnings;
    };
    // An unknown word such as "moon" falls back to the same answer as "local", so the warning
    // count is what tells the two apart.
    const Case cases[] = {{"none", engine::Reachability::NotReachable, 0},
                          {"carrier", engine::Reachability::ViaCarrierData, 0},
                          {"local", engine::Reachability::ViaLocalAreaNetwork, 0},
                          {"moon", engine::Reachability::ViaLocalAreaNetwork, 1}};
    for (const Case& c : cases) {
        // Both folders are declared before the host and so are destroyed after it, which keeps
        // them in place for as long as it runs.
        runtime::TempFolder content("vormel-content"), data("vormel-data");
        std::filesystem::create_directories(content.path() + "/scenes");
        // The host gets a scene list with nothing in it. The unnamed streams here and below close
        // at the end of their statements, so both files are complete before the host is built.
        std::ofstream(content.path() + "/scenes/build.json") << R"({ "scenes": [] })";
        std::ofstream(content.path() + "/settings.json") << R"({ "network": { "reachability": ")" << c.value << R"(" } })";
        runtime::HostOptions options;
        options.contentDir = content.path();
        options.dataDir = data.path();
        options.echoLog = false;
        runtime::GameHost host(options);
        EXPECT_EQ(host.context().app.reachability(), c.expected) << c.value;
        // Counts the lines that name this setting, so other lines the host may log while starting
        // do not disturb the result.
        size_t warnings = 0;
        for (const auto& line : host.context().log.lines())
            warnings += line.text.find("network.reachability") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings) << c.value;
    }
}

}  // namespace
