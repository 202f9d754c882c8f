// Progress that cannot reach the disk: the game keeps it in memory, retries on its own,
// shows the player a notice for as long as it is unsaved, and a quit then says so (the
// line a run prints before it exits with status 1). Here the data folder is a file, so
// that the store cannot be made, until the test puts a folder in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/application.h"
#include "runtime/host/game_host.h"
#include "runtime/host/save_watch.h"
#include "runtime/host/temp_folder.h"
#include "runtime/store/sqlite_store.h"
#include "state/Preferences.h"

namespace {

namespace fs = std::filesystem;

int linesWith(const engine::Log& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TEST(UnsavedProgress, IsShownAndRetriedUntilItIsSaved) {
    runtime::TempFolder folder("vormel-unsaved");
    const std::string dataDir = folder.path() + "/data";
    std::ofstream(dataDir) << "not a folder";
    runtime::resetGameStatics();
    runtime::HostOptions options;
    options.contentDir = runtime::findContentDir(nullptr);
    options.dataDir = dataDir;
    options.echoLog = false;
    runtime::GameHost game(options);
    ASSERT_TRUE(game.start("MainMenu"));
    auto play = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game.frame(1.0f / 60);
    };
    const engine::Application& app = game.context().app;

    play(0.5);
    EXPECT_EQ(app.notice(), "") << "nothing of this run is unsaved yet";
    Preferences::Instance().buyItem(2, 0);  // a change, saved at once: the save fails
    play(0.1);
    EXPECT_EQ(app.notice().rfind("Your progress cannot be saved (cannot be created (its folder '" + dataDir, 0), 0u)
        << app.notice();
    EXPECT_NE(app.notice().find("The game keeps trying; quitting now would lose it."), std::string::npos);
    const int failures = linesWith(game.log(), "in memory only (");
    play(10);  // five retries: each fails as the last did, and says nothing more
    EXPECT_EQ(linesWith(game.log(), "in memory only ("), failures);
    EXPECT_NE(app.notice(), "");
    EXPECT_EQ(game.unsavedAtQuit(), "this run's progress could not be saved in '" + dataDir + "'");

    fs::remove(dataDir);  // room again
    fs::create_directory(dataDir);
    play(runtime::SaveWatch::kRetrySeconds + 0.5);
    EXPECT_EQ(app.notice(), "") << "the retry saved it";
    {
        engine::Log log;
        runtime::SqliteStore saved(dataDir + "/" + runtime::SqliteStore::kFileName, log);
        EXPECT_EQ(saved.getString("unlockedItems"), "0,2");
    }
    EXPECT_EQ(game.unsavedAtQuit(), "");
    runtime::resetGameStatics();
}

}  // namespace
