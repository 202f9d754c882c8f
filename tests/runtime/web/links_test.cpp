// External links: only http(s) and market links are handed to the desktop's opener, as an
// argument (never through a shell), and each opener process is reaped (no zombie left).
// The opener here is a stand-in xdg-open on PATH that writes down its arguments.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "runtime/host/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Children of this process that have ended and not been reaped.
int zombieChildren() {
    int n = 0;
    // Linux gives each process a folder here with a stat file. Entries without one are skipped
    // below, as is a process that goes away between the listing and the read.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!stat || !std::getline(stat, line)) continue;
        // The line reads "pid (name) state ppid ...", and the name may itself hold spaces or
        // brackets, so the last ')' marks its end. For "41 (a) b) Z 7" the text two characters
        // further on is "Z 7", giving state Z and parent 7.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        n += (ppid == getpid() && state == 'Z') ? 1 : 0;
    }
    return n;
}

class Links : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        std::string opener = folder.path() + "/xdg-open";
        // The quoted "$@" keeps each argument whole and writes it on a line of its own, so a link
        // split in two would show as two lines. Appending lets several opener processes share the
        // file.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << folder.path() << "/opened.txt\"\n";
        // A file written by a stream is not executable, and the opener has to be in order to
        // start.
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (folder.path() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    std::string openedByOpener() {
        // Until an opener has run there is no such file; the result is then an empty text, which
        // the tests expecting no hand-off compare against.
        std::ifstream in(folder.path() + "/opened.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits up to 5 s for `lines` lines from the opener.
    void waitForLines(size_t lines) {
        // Counting line ends means a half-written line does not pass as finished. Running out of
        // time is not reported here; the caller's comparison fails instead.
        for (int i = 0; i < 500; ++i) {
            std::string s = openedByOpener();
            if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= lines) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    runtime::TempFolder folder{"vormel-links"};
    std::string oldPath;
    // Declared before the application that is built on it, so it is also destroyed after it.
    engine::Log log;
    engine::Application app{log};
};

TEST_F(Links, HandedToTheOpenerAndReaped) {
    app.setHandOff(true);
    app.setDeploymentSettings({{"links.appDetails", "https://store.example/apps/details?id="}});
    // A shell would act on the & and on $(...); the text must come out of the opener unchanged.
    app.openURL("https://games.example/a?x=1&y=$(touch /tmp/never)");
    app.openURL("market://details?id=com.vormel.game");  // a desktop opens the store's web page
    waitForLines(2);
    // Each link has an opener process of its own: their lines may come in either order.
    std::istringstream opened(openedByOpener());
    std::vector<std::string> lines;
    for (std::string line; std::getline(opened, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"https://games.example/a?x=1&y=$(touch /tmp/never)",
                                               "https://store.example/apps/details?id=com.vormel.game"}));
    EXPECT_TRUE(app.refusedLinks().empty());
    // Starts at 1 so that the loop counts at least once. Reaping may come a little after the
    // opener's line is written, hence up to 200 tries of 10 ms.
    int zombies = 1;
    for (int i = 0; i < 200 && zombies > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = zombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}

TEST_F(Links, OtherSchemesAreRefusedWithALine) {
    app.setHandOff(true);
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x", "https://", "content:promo/x"})
        app.openURL(url);
    EXPECT_TRUE(app.openedLinks().empty());
    EXPECT_EQ(log.lines().size(), 6u);
    // An opener started by mistake would write its line a moment later, so an immediate look at
    // the file would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(openedByOpener(), "");
}

// Links refused before they leave the game, and by the desktop: each recorded with its
// reason, one log line of a shortened, escaped form, nothing handed to the opener.
TEST_F(Links, RefusedWithOneShortEscapedLine) {
    // 22 bytes of address and 138240 of filler make 138262, the size the reason has to state.
    const std::string longLink = "https://games.example/" + std::string(135 * 1024, 'a');
    struct Case {
        std::string link;
        std::string why;
        std::string appDetails;  // the deployment setting links.appDetails
    };
    // The market links fail in four ways: no store page is set, the link is a search and not a
    // details link, the page set is a file address, and the page grows too long. In the last, the
    // link itself has 20 + 2020 = 2040 bytes and passes the limit of 2048, but its web page has 38
    // + 2020 = 2058.
    const Case cases[] = {
        {"https://games.example/a\nb\x01\x1b[2J\x7f", "a control character in it", ""},
        {"https://games.example/a\nSet-Cookie: x", "a control character in it", ""},
        {"https://games.example/a\tb", "a control character in it", ""},
        {"https://games.example/\x7f", "a control character in it", ""},
        {longLink, "longer than 2048 bytes (" + std::to_string(longLink.size()) + ")", ""},
        {"market://details?id=com.vormel.game", "no store on this desktop", ""},
        {"market://search?q=vormel", "no store on this desktop", "https://store.example/apps/details?id="},
        {"market://details?id=com.vormel.game", "no store on this desktop", "file:///etc/passwd?"},
        {"market://details?id=" + std::string(2020, 'x'), "its store web page is longer than 2048",
         "https://store.example/apps/details?id="},
    };
    for (const Case& c : cases) {
        // The shortened, escaped form keeps control characters and the very long link out of the
        // test's own output.
        SCOPED_TRACE(engine::Application::shownLink(c.link));
        engine::Log caseLog;
        engine::Application caseApp(caseLog);
        caseApp.setHandOff(true);
        caseApp.setDeploymentSettings({{"links.appDetails", c.appDetails}});
        caseApp.openURL(c.link);
        ASSERT_EQ(caseApp.refusedLinks().size(), 1u);
        EXPECT_EQ(caseApp.refusedLinks()[0].link, c.link);
        EXPECT_EQ(caseApp.refusedLinks()[0].why.rfind(c.why, 0), 0u) << caseApp.refusedLinks()[0].why;
        // A web link refused here must not count as opened. A market link may stand in both lists,
        // as it can be recorded before the desktop turns it down.
        EXPECT_TRUE(caseApp.openedLinks().empty() || c.link.rfind("market://", 0) == 0);
        ASSERT_EQ(caseLog.lines().size(), 1u);
        const std::string& line = caseLog.lines()[0].text;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u);
        // The cast matters where char is signed: bytes from 0x80 up would be negative and would
        // pass for control characters.
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
        })) << line;
    }
    // Quotes and backslashes are escaped along with control characters, so a link cannot close the
    // quotes around it in the log line or imitate an escape.
    EXPECT_EQ(engine::Application::shownLink(std::string("a\x01'b\\")), "a\\x01\\x27b\\x5c");
    EXPECT_EQ(engine::Application::shownLink(longLink),
              longLink.substr(0, 96) + "... (" + std::to_string(longLink.size()) + " bytes)");
    // One wait serves the whole table, as all cases share the fixture's opener and its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(openedByOpener(), "") << "no link of the table reached the opener";
}

// A desktop without an opener: the spawn's own error, as it is.
TEST_F(Links, AnOpenerThatCannotStartIsReportedAsItIs) {
    runtime::TempFolder empty("vormel-no-opener");
    setenv("PATH", empty.path().c_str(), 1);
    app.setHandOff(true);
    app.openURL("https://games.example/c");
    ASSERT_EQ(app.refusedLinks().size(), 1u);
    EXPECT_EQ(app.refusedLinks()[0].why, "the desktop's opener xdg-open could not be started (No such file or directory)");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "Cannot open link 'https://games.example/c': the desktop's opener xdg-open could not be "
              "started (No such file or directory).");
}

TEST_F(Links, RecordedOnlyWithoutHandOff) {
    // Hand-off has not been switched on here: the link counts as opened, yet no process may be
    // started for it.
    app.openURL("https://games.example/b");
    EXPECT_EQ(app.openedLinks(), (std::vector<std::string>{"https://games.example/b"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(openedByOpener(), "");
}

}  // namespace
