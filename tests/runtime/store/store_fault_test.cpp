// The store against the faults of a real disk, each in a forked child: a file-size limit
// (what a full disk does), a lock held by another process, an I/O error from each file
// call on, and a kill at each file call of a first start and of a commit. Only damage
// moves a file aside; a fault leaves the file as it is and loses nothing committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "runtime/store/sqlite_store.h"
#include "tests/runtime/store/fault_vfs.h"
#include "tests/runtime/store/store_files.h"

using runtime::SqliteStore;
using namespace storetest;

namespace {

// What a child saw, sent back through a pipe.
struct Report {
    int coins = -1;            // read as the store opened
    bool persistent = false;   // as it opened
    int openLines = 0;         // log lines as it opened
    bool damagedLine = false;  // any line calling the file damaged
    bool readFailed = false;   // the opening line says the file could not be read
    bool saved = false;        // the first save() after writing coins
    bool savedLater = false;   // a later save(), when the case asks for one
    bool fileKept = false;     // the database file's bytes were unchanged before the later save
    int calls = 0;             // file calls the fault VFS counted
};

struct ChildResult {
    bool finished = false;  // ended by itself (not killed)
    Report report;
};

// Runs `body` in a forked child; the child's report comes back unless it was killed.
ChildResult inChild(const std::function<void(Report&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Report report;
        body(report);
        if (write(fds[1], &report, sizeof report) != sizeof report) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    ChildResult result;
    bool got = read(fds[0], &result.report, sizeof result.report) == sizeof result.report;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.finished = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// Opens the store as a child would and fills the opening part of the report.
SqliteStore& openAndReport(const std::string& path, engine::Log& log, Report& r) {
    auto* store = new SqliteStore(path, log);  // never closed: the child ends without it
    r.coins = store->getInt("coins");
    r.persistent = store->isPersistent();
    r.openLines = static_cast<int>(log.lines().size());
    for (const auto& line : log.lines()) {
        if (line.text.find("damaged") != std::string::npos) r.damagedLine = true;
        if (line.text.find("cannot be read") != std::string::npos) r.readFailed = true;
    }
    return *store;
}

// A store file holding coins = 5 and 40 other keys, closed normally.
void writeBaseFile(const std::string& path) {
    engine::Log log;
    SqliteStore store(path, log);
    store.setInt("coins", 5);
    for (int i = 0; i < 40; ++i) store.setString("key" + std::to_string(i), std::string(100, 'k'));
}

// The store as the next start finds it: coins, and whether it opened without a word.
int coinsOnNextStart(const std::string& path, bool& quiet) {
    engine::Log log;
    SqliteStore store(path, log);
    quiet = log.lines().empty() && store.isPersistent();
    if (!quiet) ADD_FAILURE() << "the next start said: " << log.lines().front().text;
    return store.getInt("coins");
}

// ---------------------------------------------------------------------------------------
// A file-size limit (RLIMIT_FSIZE with SIGXFSZ ignored): writes beyond it fail as on a
// full disk.

struct LimitCase {
    const char* name;
    rlim_t limitBytes;
    size_t textBytes;        // written with coins = 6 (room needed in the WAL)
    bool persistentAtStart;  // the limit leaves room to open the file
};

const LimitCase kLimitCases[] = {
    {"AtStart", 16 * 1024, 10, false},          // not even SQLite's shared-memory file fits
    {"AtCommit", 96 * 1024, 200 * 1024, true},  // opens; the commit does not fit
};

class FileSizeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, LeavesTheFileAndSavesOnceThereIsRoom) {
    const LimitCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("store.db");
    writeBaseFile(path);
    const std::string before = readBytes(path);

    ChildResult child = inChild([&](Report& r) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small{c.limitBytes, saved.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(4);
        engine::Log log;
        log.setCapture(true);
        SqliteStore& store = openAndReport(path, log, r);
        store.setInt("coins", 6);
        store.setString("big", std::string(c.textBytes, 'b'));
        r.saved = store.save();
        r.fileKept = readBytes(path) == before;
        setrlimit(RLIMIT_FSIZE, &saved);  // room again
        r.savedLater = store.save();
    });
    ASSERT_TRUE(child.finished);
    const Report& r = child.report;
    EXPECT_EQ(r.coins, 5) << "the saved values are read even without room to write";
    EXPECT_EQ(r.persistent, c.persistentAtStart);
    EXPECT_EQ(r.openLines, c.persistentAtStart ? 0 : 1);
    EXPECT_FALSE(r.damagedLine);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.fileKept);
    EXPECT_TRUE(r.savedLater) << "the next commit with room saves";
    EXPECT_TRUE(movedAsideFiles(dir.path()).empty());

    bool quiet = false;
    EXPECT_EQ(coinsOnNextStart(path, quiet), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSizeLimit, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A database file the game may read but not write (SQLite then opens it read-only without
// a word): one line, the saved values played, and the save goes through once it may write.
TEST(ReadOnlyFile, IsReadAndSavedOnceWritable) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    writeBaseFile(path);
    ChildResult child = inChild([&](Report& r) {
        faultvfs::install(0, faultvfs::Act::ReadOnlyFile);
        engine::Log log;
        SqliteStore& store = openAndReport(path, log, r);
        store.setInt("coins", 6);
        r.saved = store.save();
        faultvfs::lift();
        r.savedLater = store.save();
    });
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.report.coins, 5);
    EXPECT_FALSE(child.report.persistent);
    EXPECT_EQ(child.report.openLines, 1);
    EXPECT_FALSE(child.report.damagedLine);
    EXPECT_FALSE(child.report.saved);
    EXPECT_TRUE(child.report.savedLater);
    bool quiet = false;
    EXPECT_EQ(coinsOnNextStart(path, quiet), 6);
}

// ---------------------------------------------------------------------------------------
// Another process holds the file: the store waits its busy timeout, says so in one line,
// plays on defaults and never writes over the progress it could not read.

TEST(LockedFile, IsToldInOneLineAndNeverOverwritten) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    writeBaseFile(path);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    engine::Log log;
    {
        SqliteStore store(path, log);
        EXPECT_FALSE(store.isPersistent());
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find("'" + path + "' is locked by another process"), std::string::npos) << line;
        EXPECT_EQ(store.problem(), line);
        EXPECT_EQ(store.getInt("coins"), 0) << "plays on defaults";
        store.setInt("coins", 9);
        EXPECT_FALSE(store.save());

        sqlite3_close(other);  // the other game quits
        other = nullptr;
        EXPECT_FALSE(store.save()) << "built on defaults: it must not overwrite the saved progress";
    }
    if (other) sqlite3_close(other);
    EXPECT_TRUE(movedAsideFiles(dir.path()).empty());
    bool quiet = false;
    EXPECT_EQ(coinsOnNextStart(path, quiet), 5);
}

// ---------------------------------------------------------------------------------------
// Every file call from the Nth on fails (a disk that dies or fills up at that moment),
// for each N of opening the store and one commit.

TEST(FaultFromEachFileCall, NeverMovesTheFileAsideNorLosesACommit) {
    TempDir scratch;
    const std::string base = scratch.file("base.db");
    writeBaseFile(base);
    const std::string baseBytes = readBytes(base);

    int points = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("failing from file call " + std::to_string(at));
        TempDir dir;
        const std::string path = dir.file("store.db");
        writeBytes(path, baseBytes);
        ChildResult child = inChild([&](Report& r) {
            faultvfs::install(at, faultvfs::Act::Fail);
            engine::Log log;
            SqliteStore& store = openAndReport(path, log, r);
            store.setInt("coins", 6);
            r.saved = store.save();
            r.calls = faultvfs::calls();
        });
        ASSERT_TRUE(child.finished);
        const Report& r = child.report;
        if (r.calls < at) break;  // the fault never struck: every point is done
        ++points;

        EXPECT_FALSE(r.damagedLine);
        EXPECT_TRUE(r.coins == 5 || (r.coins == 0 && r.readFailed)) << "coins read: " << r.coins;
        EXPECT_LE(r.openLines, 1);
        EXPECT_TRUE(movedAsideFiles(dir.path()).empty());
        bool quiet = false;
        const int coins = coinsOnNextStart(path, quiet);
        if (r.saved)
            EXPECT_EQ(coins, 6);
        else if (r.coins == 0)
            EXPECT_EQ(coins, 5) << "a store that could not read the file wrote to it";
        else
            EXPECT_TRUE(coins == 5 || coins == 6) << coins;  // a failed sync may still have landed
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 10);
    std::printf("[          ] %d file calls failed in turn\n", points);
}

// ---------------------------------------------------------------------------------------
// A kill at each file call (open, read, write, truncate, sync, delete, shared-memory map)
// of a first start, which creates the file, and of a later start and commit. A hot
// journal or WAL is what a crash leaves: the next start recovers it and says nothing.

struct KillCase {
    const char* name;
    bool existingFile;
};

const KillCase kKillCases[] = {{"FirstStart", false}, {"LaterStart", true}};

class KilledAtEachFileCall : public testing::TestWithParam<KillCase> {};

TEST_P(KilledAtEachFileCall, TheNextStartFindsTheLastCommit) {
    const KillCase& c = GetParam();
    TempDir scratch;
    const std::string base = scratch.file("base.db");
    if (c.existingFile) writeBaseFile(base);
    const int before = c.existingFile ? 5 : 0;

    int kills = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("killed at file call " + std::to_string(at));
        TempDir dir;
        const std::string path = dir.file("store.db");
        if (c.existingFile) writeBytes(path, readBytes(base));
        ChildResult child = inChild([&](Report& r) {
            faultvfs::install(at, faultvfs::Act::Kill);
            engine::Log log;
            SqliteStore& store = openAndReport(path, log, r);
            store.setInt("coins", 6);
            r.saved = store.save();
        });
        bool quiet = false;
        const int coins = coinsOnNextStart(path, quiet);
        EXPECT_TRUE(movedAsideFiles(dir.path()).empty());
        if (child.finished) {
            EXPECT_TRUE(child.report.saved);
            EXPECT_EQ(coins, 6);
            break;
        }
        ++kills;
        EXPECT_TRUE(coins == before || coins == 6) << coins;
        if (HasFailure()) break;
    }
    EXPECT_GT(kills, 5);
    std::printf("[          ] killed at %d file calls in turn\n", kills);
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledAtEachFileCall, testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
