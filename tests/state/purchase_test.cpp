// A purchase on the item screen is one commit: the coins spent and the unlocked list reach
// the store file together. A child process buys item 1 (400 coins) on the real main menu
// and is killed at each file call of the purchase in turn (through the store tests' fault
// VFS, on a real SQLite file); the next start finds either both as they were or both changed,
// never the coins spent with the item still locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/object.h"
#include "menus/ItemSelectionMain.h"
#include "runtime/host/game_host.h"
#include "runtime/store/sqlite_store.h"
#include "tests/runtime/store/fault_vfs.h"
#include "tests/runtime/store/store_files.h"

namespace {

using storetest::TempDir;

struct Saved {
    int coins = -1;
    std::string unlocked;
};

Saved onNextStart(const std::string& path) {
    engine::Log log;
    runtime::SqliteStore store(path, log);
    return Saved{store.getInt("coins"), store.getString("unlockedItems")};
}

// Buys item 1 with the fault VFS set to kill at the `at`th file call of the purchase;
// returns the file calls the purchase made (only when it was not killed).
int buyInChild(const std::string& dataDir, int at, bool& killed) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        faultvfs::install(0, faultvfs::Act::Kill);
        runtime::resetGameStatics();
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dataDir;
        options.echoLog = false;
        auto* game = new runtime::GameHost(options);  // never closed: the child ends without it
        if (!game->start("MainMenu")) _exit(5);
        engine::SceneObject* screen = game->world().find("Canvas/ItemSelection");
        ItemSelectionMain* items = screen ? screen->getComponent<ItemSelectionMain>() : nullptr;
        if (!items) _exit(6);
        items->i = 1;
        const int before = faultvfs::calls();
        faultvfs::actAgainAfter(at, faultvfs::Act::Kill);
        items->BtnUnLock();
        faultvfs::lift();
        int used = faultvfs::calls() - before;
        if (write(fds[1], &used, sizeof used) != sizeof used) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    int used = -1;
    bool got = read(fds[0], &used, sizeof used) == sizeof used;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed && !(got && WIFEXITED(status) && WEXITSTATUS(status) == 0))
        ADD_FAILURE() << "the child ended with status " << status;
    return got ? used : -1;
}

TEST(Purchase, IsOneCommitThatNoKillCanSplit) {
    int kills = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("killed at file call " + std::to_string(at) + " of the purchase");
        TempDir dir;
        const std::string path = dir.file(runtime::SqliteStore::kFileName);
        {
            engine::Log log;
            runtime::SqliteStore store(path, log);
            store.setInt("coins", 1000);
            store.setString("unlockedItems", "0");
        }
        bool killed = false;
        int used = buyInChild(dir.path().string(), at, killed);
        Saved saved = onNextStart(path);
        if (!killed) {
            EXPECT_GT(used, 0);
            EXPECT_EQ(saved.coins, 600);
            EXPECT_EQ(saved.unlocked, "0,1");
            break;
        }
        ++kills;
        const bool before = saved.coins == 1000 && saved.unlocked == "0";
        const bool after = saved.coins == 600 && saved.unlocked == "0,1";
        EXPECT_TRUE(before || after) << "the next start found " << saved.coins << " coins and items '" << saved.unlocked
                                     << "'";
        if (HasFailure()) break;
    }
    EXPECT_GT(kills, 3);
    std::printf("[          ] killed at %d file calls of the purchase in turn\n", kills);
}

}  // namespace
