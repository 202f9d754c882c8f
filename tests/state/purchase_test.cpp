// What the store screens change in several values at once reaches the store file in one
// commit: a purchase (the coins and the unlocked list), a video pack's pay and a watch
// slot's pay (the coins and the count, back to 0). A child process makes the change on the
// real main menu and is killed at each file call of it in turn (through the store tests'
// fault VFS, on a real SQLite file); the next start finds every value as it was or every
// value changed, never coins spent with the item still locked, nor a count at its target
// left unpaid (which would never pay again).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "engine/object.h"
#include "menus/ItemSelectionMain.h"
#include "monetization/StoreSelection.h"
#include "monetization/WatchVideoStore.h"
#include "runtime/host/game_host.h"
#include "runtime/store/sqlite_store.h"
#include "tests/runtime/store/fault_vfs.h"
#include "tests/runtime/store/store_files.h"

namespace {

using storetest::TempDir;
using Values = std::map<std::string, std::string>;  // key -> its value as text

struct Case {
    const char* name;
    Values before, after;
    std::function<bool(runtime::GameHost&)> change;  // false when the menu lacks what it needs
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

template <class T>
T* component(runtime::GameHost& game, const char* path) {
    engine::SceneObject* o = game.world().find(path);
    return o ? o->getComponent<T>() : nullptr;
}

const Case kCases[] = {
    {"ItemPurchase",
     {{"coins", "1000"}, {"unlockedItems", "0"}},
     {{"coins", "600"}, {"unlockedItems", "0,1"}},
     [](runtime::GameHost& game) {
         auto* items = component<ItemSelectionMain>(game, "Canvas/ItemSelection");
         if (!items) return false;
         items->i = 1;
         items->BtnUnLock();
         return true;
     }},
    {"PackPay",
     {{"coins", "1000"}, {"1stPack", "4"}},
     {{"coins", "1500"}, {"1stPack", "0"}},
     [](runtime::GameHost& game) {
         auto* packs = component<StoreSelection>(game, "StoreScripts");
         if (!packs) return false;
         packs->SuccessFirstPackVideo();
         return true;
     }},
    {"WatchSlotPay",
     {{"coins", "1000"}, {"GetWatchVideo1", "2"}},
     {{"coins", "2000"}, {"GetWatchVideo1", "0"}},
     [](runtime::GameHost& game) {
         auto* slots = component<WatchVideoStore>(game, "StoreScripts");
         if (!slots) return false;
         slots->Watch1Success();
         return true;
     }},
};

// The case's keys as the next start finds them.
Values onNextStart(const std::string& path, const Values& keys) {
    engine::Log log;
    runtime::SqliteStore store(path, log);
    Values found;
    for (const auto& [key, value] : keys)
        found[key] = key == "unlockedItems" ? store.getString(key, "absent") : std::to_string(store.getInt(key, -1));
    return found;
}

std::string describe(const Values& values) {
    std::string text;
    for (const auto& [key, value] : values) text += " " + key + "=" + value;
    return text;
}

// Makes the change with the fault VFS set to kill at its `at`th file call; true when the
// child was killed, false when the change ran to its end.
bool changeInChild(const Case& c, const std::string& dataDir, int at) {
    pid_t pid = fork();
    if (pid == 0) {
        faultvfs::install(0, faultvfs::Act::Kill);
        runtime::resetGameStatics();
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dataDir;
        options.echoLog = false;
        auto* game = new runtime::GameHost(options);  // never closed: the child ends without it
        if (!game->start("MainMenu")) _exit(5);
        faultvfs::actAgainAfter(at, faultvfs::Act::Kill);
        if (!c.change(*game)) _exit(6);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    return false;
}

class OneCommit : public testing::TestWithParam<Case> {};

TEST_P(OneCommit, NoKillCanSplitIt) {
    const Case& c = GetParam();
    int kills = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("killed at file call " + std::to_string(at) + " of the change");
        TempDir dir;
        const std::string path = dir.file(runtime::SqliteStore::kFileName);
        {
            engine::Log log;
            runtime::SqliteStore store(path, log);
            for (const auto& [key, value] : c.before)
                if (key == "unlockedItems")
                    store.setString(key, value);
                else
                    store.setInt(key, std::stoi(value));
        }
        const bool killed = changeInChild(c, dir.path().string(), at);
        const Values found = onNextStart(path, c.before);
        if (!killed) {
            EXPECT_EQ(found, c.after) << "found" << describe(found);
            break;
        }
        ++kills;
        EXPECT_TRUE(found == c.before || found == c.after) << "the next start found" << describe(found);
        if (HasFailure()) break;
    }
    EXPECT_GT(kills, 3);
    std::printf("[          ] killed at %d file calls of the change in turn\n", kills);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneCommit, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
