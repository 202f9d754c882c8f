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
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!stat || !std::getline(stat, line)) continue;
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
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << folder.path() << "/opened.txt\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (folder.path() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    std::string openedByOpener() {
        std::ifstream in(folder.path() + "/opened.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits up to 5 s for `lines` lines from the opener.
    void waitForLines(size_t lines) {
        for (int i = 0; i < 500; ++i) {
            std::string s = openedByOpener();
            if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= lines) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    runtime::TempFolder folder{"vormel-links"};
    std::string oldPath;
    engine::Log log;
    engine::Application app{log};
};

TEST_F(Links, HandedToTheOpenerAndReaped) {
    app.setHandOff(true);
    app.openURL("https://games.example/a?x=1&y=$(touch /tmp/never)");
    app.openURL("market://details?id=com.vormel.game");
    waitForLines(2);
    // Each link has an opener process of its own: their lines may come in either order.
    std::istringstream opened(openedByOpener());
    std::vector<std::string> lines;
    for (std::string line; std::getline(opened, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"https://games.example/a?x=1&y=$(touch /tmp/never)",
                                               "market://details?id=com.vormel.game"}));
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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(openedByOpener(), "");
}

TEST_F(Links, RecordedOnlyWithoutHandOff) {
    app.openURL("https://games.example/b");
    EXPECT_EQ(app.openedLinks(), (std::vector<std::string>{"https://games.example/b"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(openedByOpener(), "");
}

}  // namespace
