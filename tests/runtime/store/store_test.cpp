// The SQLite store, tested on real files in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "runtime/store/sqlite_store.h"
#include "tests/runtime/store/store_files.h"

namespace fs = std::filesystem;
using runtime::SqliteStore;
using namespace std::string_literals;
using namespace storetest;

namespace {

// Looks at the file through a read-only connection of its own, so it sees what is committed and
// not what the store still holds back. A failing step leaves -1, which keeps a missing table apart
// from an empty one (0).
int rowCount(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    // The statement goes first: sqlite3_close() refuses a connection that still has one. Both
    // calls accept null, so a failed open or prepare needs no branch of its own.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// Runs `body` in a child process that then ends without closing anything, as a crash
// would; returns the child's exit code.
int inCrashingChild(const std::function<bool()>& body) {
    pid_t pid = fork();
    // _exit() skips destructors and exit handlers, so nothing gets the chance to commit on the way
    // out. The exit code is the sole way back: a failed expectation inside the child would not
    // reach the parent's test result.
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that died from a signal gives -1, so a real crash in `body` cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---------------------------------------------------------------------------------------
// Reads and writes

struct Op {
    // `kind` decides which fields count: `number` for SetInt, `text` for SetString, `key` for
    // these two and Delete. DeleteAll and Save use none of them.
    enum Kind { SetInt, SetString, Delete, DeleteAll, Save } kind;
    std::string key;
    int number = 0;
    std::string text;
};
Op setInt(std::string key, int value) { return {Op::SetInt, std::move(key), value, {}}; }
Op setString(std::string key, std::string value) { return {Op::SetString, std::move(key), 0, std::move(value)}; }
Op erase(std::string key) { return {Op::Delete, std::move(key), 0, {}}; }
Op eraseAll() { return {Op::DeleteAll, {}, 0, {}}; }
Op save() { return {Op::Save, {}, 0, {}}; }

// Applies the ops; false if a save() failed.
bool apply(SqliteStore& store, const std::vector<Op>& ops) {
    bool saved = true;
    for (const Op& op : ops) {
        switch (op.kind) {
            case Op::SetInt: store.setInt(op.key, op.number); break;
            case Op::SetString: store.setString(op.key, op.text); break;
            case Op::Delete: store.deleteKey(op.key); break;
            case Op::DeleteAll: store.deleteAll(); break;
            // save() stands on the left so that it runs even after an earlier one failed; the
            // other way round, && would skip it and the later ops would meet a different store.
            case Op::Save: saved = store.save() && saved; break;
        }
    }
    return saved;
}

// A type of its own for a missing key, so that an expected 0 or empty text still means a stored
// value.
struct Absent {};
struct Expect {
    std::string key;
    std::variant<Absent, int, std::string> value;
};

// Asks for each key through both getters, with fallbacks no case stores: -7 and "fallback" can
// only come from the caller. A stored 0 thus differs from a missing key. The const reference also
// takes a temporary store, which closes once the calling statement ends.
void expectReads(const SqliteStore& store, const std::vector<Expect>& expects) {
    for (const Expect& e : expects) {
        SCOPED_TRACE("key '" + e.key + "'");
        if (const int* number = std::get_if<int>(&e.value)) {
            EXPECT_TRUE(store.hasKey(e.key));
            EXPECT_EQ(store.getInt(e.key, -7), *number);
            EXPECT_EQ(store.getString(e.key, "fallback"), "fallback");  // an int key is no text
        } else if (const std::string* text = std::get_if<std::string>(&e.value)) {
            EXPECT_TRUE(store.hasKey(e.key));
            EXPECT_EQ(store.getString(e.key, "fallback"), *text);
            EXPECT_EQ(store.getInt(e.key, -7), -7);  // a text key is no int
        } else {
            EXPECT_FALSE(store.hasKey(e.key));
            EXPECT_EQ(store.getInt(e.key), 0);
            EXPECT_EQ(store.getInt(e.key, -7), -7);
            EXPECT_EQ(store.getString(e.key), "");
            EXPECT_EQ(store.getString(e.key, "fallback"), "fallback");
        }
    }
}

enum class Then {
    ReadAtOnce,      // read from the same store
    CloseAndReopen,  // normal close, then a new store on the file
    CrashAndReopen,  // the writing process dies without closing (and, separately, the
                     // store is abandoned), then a new store
};

struct BehaviourCase {
    const char* name;
    std::vector<Op> ops;
    Then then;
    std::vector<Expect> expect;
};

// Quotes and a statement inside a key: it must come back as a plain key, which it would not if
// keys were pasted into SQL text. Both odd strings must stay above the case table, which copies
// them during static initialisation in order of definition.
const std::string kOddKey = "it's'; DROP TABLE kv; --";
// The s suffix keeps the literal's full length; a plain C string would end at the NUL and the case
// would no longer test the part after it.
const std::string kOddText = "line\nquote' \"dq\" nul\0end \xC3\xBC"s;  // with a NUL inside

// The ops run on one store, then `then` decides who reads. In UnsavedChangesAreLostInACrash, a = 1
// and c = 5 are saved, while a = 2, b and the erase of c come after the save; the next store must
// therefore read 1, nothing and 5.
const BehaviourCase kBehaviourCases[] = {
    {"AbsentKeysReadAsTheCallersDefault", {}, Then::ReadAtOnce, {{"missing", Absent{}}, {"", Absent{}}}},
    {"WritesAreVisibleAtOnce",
     {setInt("hp", 3), setString("name", "Ilse"), setInt("hp", 2)},
     Then::ReadAtOnce,
     {{"hp", 2}, {"name", std::string("Ilse")}}},
    {"TextReplacesIntUnderTheSameKey", {setInt("k", 1), setString("k", "one")}, Then::ReadAtOnce, {{"k", std::string("one")}}},
    {"IntReplacesTextUnderTheSameKey", {setString("k", "one"), setInt("k", 1)}, Then::ReadAtOnce, {{"k", 1}}},
    {"DeleteKeyRemovesOnlyThatKey",
     {setInt("a", 1), setString("b", "x"), erase("a"), erase("never-set")},
     Then::ReadAtOnce,
     {{"a", Absent{}}, {"b", std::string("x")}}},
    {"DeleteAllRemovesEverythingWrittenBefore",
     {setInt("a", 1), setString("b", "x"), eraseAll(), setInt("c", 3)},
     Then::ReadAtOnce,
     {{"a", Absent{}}, {"b", Absent{}}, {"c", 3}}},
    {"SavedValuesSurviveACrash",
     {setInt("min", INT_MIN), setInt("max", INT_MAX), setString("empty", ""), setString(kOddKey, kOddText),
      setString("k", "text first"), setInt("k", 5), save()},
     Then::CrashAndReopen,
     {{"min", INT_MIN}, {"max", INT_MAX}, {"empty", std::string()}, {kOddKey, kOddText}, {"k", 5}}},
    {"UnsavedChangesAreLostInACrash",
     {setInt("a", 1), setInt("c", 5), save(), setInt("a", 2), setString("b", "x"), erase("c")},
     Then::CrashAndReopen,
     {{"a", 1}, {"b", Absent{}}, {"c", 5}}},
    {"SavedDeleteIsDurable",
     {setInt("a", 1), setInt("b", 2), save(), erase("a"), save()},
     Then::CrashAndReopen,
     {{"a", Absent{}}, {"b", 2}}},
    {"SavedDeleteAllIsDurableAndKeepsLaterWrites",
     {setInt("a", 1), setString("b", "x"), save(), eraseAll(), setInt("a", 9), save()},
     Then::CrashAndReopen,
     {{"a", 9}, {"b", Absent{}}}},
    {"ClosingCommitsPendingWrites",
     {setInt("a", 1), setString("b", "x"), save(), eraseAll(), setString("c", "kept"), erase("x")},
     Then::CloseAndReopen,
     {{"a", Absent{}}, {"b", Absent{}}, {"c", std::string("kept")}}},
};

class StoreBehaviour : public testing::TestWithParam<BehaviourCase> {};

TEST_P(StoreBehaviour, ReadsMatch) {
    const BehaviourCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("nested/folder/store.db");  // folders are created on open
    engine::Log log;

    if (c.then == Then::CrashAndReopen) {  // abandon() must leave what a real crash leaves
        TempDir abandonDir;
        const std::string abandonPath = abandonDir.file("store.db");
        {
            SqliteStore store(abandonPath, log);
            EXPECT_TRUE(apply(store, c.ops));
            // Called before the scope ends, because a normal close commits pending writes. The
            // destructor still runs at the brace, and the reads below show whether it left the
            // unsaved ops out.
            store.abandon();
        }
        expectReads(SqliteStore(abandonPath, log), c.expect);
    }
    switch (c.then) {
        case Then::ReadAtOnce: {
            SqliteStore store(path, log);
            EXPECT_TRUE(apply(store, c.ops));
            expectReads(store, c.expect);
            break;
        }
        // The temporary store lives until the end of this statement, so it has applied the ops and
        // closed before `reopened` opens the same file.
        case Then::CloseAndReopen: EXPECT_TRUE(apply(*std::make_unique<SqliteStore>(path, log), c.ops)); break;
        case Then::CrashAndReopen:
            // The store is never deleted and the child leaves through _exit(), so ops after the
            // last save() never reach a closing commit. A failed save() makes the exit code 1.
            ASSERT_EQ(inCrashingChild([&] { return apply(*new SqliteStore(path, log), c.ops); }), 0);
            break;
    }
    if (c.then != Then::ReadAtOnce) {
        SqliteStore reopened(path, log);
        expectReads(reopened, c.expect);
    }
    // Covers the stores this process opened. The crashing child logs into its own copy of the
    // memory, so its lines do not show up here.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreBehaviour, testing::ValuesIn(kBehaviourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreSave, FailedSaveLogsAndKeepsWritesPending) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    engine::Log log;
    SqliteStore store(path, log);
    store.setInt("a", 1);
    ASSERT_TRUE(store.save());

    // Another connection holds the write lock, so the commit cannot happen.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // These two writes are pending when the save below meets the other connection's lock. The test
    // then follows them: still readable from this store, not in the file, and committed by the
    // next save.
    store.setInt("a", 2);
    store.setString("b", "x");
    EXPECT_FALSE(store.save());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(path), std::string::npos) << log.lines()[0].text;
    expectReads(store, {{"a", 2}, {"b", std::string("x")}});

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::Log otherLog;
    // A second store on the same path shows what is in the file while the first one stays open. It
    // must see the old a = 1 and no b, which proves that the failed save left no half-written
    // commit.
    expectReads(SqliteStore(path, otherLog), {{"a", 1}, {"b", Absent{}}});

    EXPECT_TRUE(store.save());  // the kept writes go through now
    expectReads(SqliteStore(path, otherLog), {{"a", 2}, {"b", std::string("x")}});
    // Still the one line from the failed save: a retry that succeeds adds nothing to the log.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(otherLog.lines().empty());
}

// ---------------------------------------------------------------------------------------
// Damaged and foreign files

std::string randomBytes(unsigned seed, size_t size) {
    // The output of std::mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
    // each run and a failing case can be repeated. One byte is taken from each draw.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real store file holding key0..key299, written and closed in `scratch`.
std::string realStoreFile(const TempDir& scratch) {
    const std::string path = scratch.file("real.db");
    engine::Log log;
    {
        // No save() here: closing the store at the brace commits the 300 keys, so the path may be
        // used only after that. With 200 characters a key the file holds over 60,000 bytes, enough
        // for half of it to be cut away and still leave far more than a header.
        SqliteStore store(path, log);
        for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    return path;
}

struct DamageCase {
    const char* name;
    // Works in a scratch folder, so that the files made on the way do not turn up in the folder
    // whose moved-aside files are listed.
    std::function<std::string(const TempDir& scratch)> makeFile;  // returns the file's bytes
    std::optional<std::string> walBytes;                          // a -wal file next to it
    bool damaged;
    // Comes last and has a default, so that the cases without a -shm file can leave it out of
    // their initialisers.
    std::optional<std::string> shmBytes = std::nullopt;  // a -shm file next to it
};

// With `damaged` true the file must be moved aside, otherwise it must be taken as it is. The cut
// at 60 bytes falls inside SQLite's 100-byte database header, while the cut at half the size keeps
// the header and loses pages behind it.
const DamageCase kDamageCases[] = {
    {"RandomBytes", [](const TempDir&) { return randomBytes(7, 8192); }, std::nullopt, true},
    {"RandomBytesWithWal", [](const TempDir&) { return randomBytes(8, 4096); }, randomBytes(9, 5000), true},
    {"RandomBytesWithWalAndShm", [](const TempDir&) { return randomBytes(10, 4096); }, randomBytes(11, 5000), true,
     randomBytes(12, 32768)},
    {"TruncatedDatabase",
     [](const TempDir& scratch) {
         std::string bytes = readBytes(realStoreFile(scratch));
         return bytes.substr(0, bytes.size() / 2);
     },
     std::nullopt, true},
    {"DatabaseCutInsideItsHeader", [](const TempDir& scratch) { return readBytes(realStoreFile(scratch)).substr(0, 60); },
     std::nullopt, true},
    {"TextFile", [](const TempDir&) { return std::string("slot 1: chapter 3, 2 keys\n"); }, std::nullopt, true},
    {"ForeignDatabase",
     [](const TempDir& scratch) {
         // A sound SQLite file of some other program. Its row is named key0 so that the check for
         // that key would notice if foreign content were taken over.
         const std::string path = scratch.file("foreign.db");
         execSql(path, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('key0', 3);");
         return readBytes(path);
     },
     std::nullopt, true},
    {"OurMarkWithAnotherTableLayout",
     [](const TempDir& scratch) {
         const std::string path = scratch.file("layout.db");
         execSql(path,
                 "CREATE TABLE kv(key TEXT PRIMARY KEY, value BLOB); INSERT INTO kv VALUES('key0', x'01');"
                 "PRAGMA application_id = 1450339692; PRAGMA user_version = 1;");
         return readBytes(path);
     },
     std::nullopt, true},
    {"EmptyFileIsANewStore", [](const TempDir&) { return std::string(); }, std::nullopt, false},
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsMovedAsideAndTheStoreStartsFresh) {
    const DamageCase& c = GetParam();
    TempDir scratch, dir;
    const std::string path = dir.file("store.db");
    const std::string original = c.makeFile(scratch);
    // The bytes and their side files are in place before the store first opens; `original` is kept
    // to compare with the moved-aside file later.
    writeBytes(path, original);
    if (c.walBytes) writeBytes(path + "-wal", *c.walBytes);
    if (c.shmBytes) writeBytes(path + "-shm", *c.shmBytes);

    engine::Log log;
    {
        SqliteStore store(path, log);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_FALSE(store.hasKey("key0"));
        // Zero, not -1: the fresh file already has its committed table before anything is saved.
        // The key0 check above matters for the cases built from files that hold that key.
        EXPECT_EQ(rowCount(path), 0);
        store.setInt("fresh", 1);
        EXPECT_TRUE(store.save());
    }

    const std::vector<std::string> moved = movedAsideFiles(dir.path());
    if (!c.damaged) {
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        EXPECT_TRUE(moved.empty());
    } else {
        // regex_match() needs the whole name to fit, so the same name with -wal or -shm behind it
        // is left out. Exactly one may remain, or the comparison below would not know which file
        // to read.
        std::vector<std::string> files;  // the moved-aside database, not its -wal/-shm
        for (const std::string& name : moved)
            if (std::regex_match(name, std::regex(R"(store\.db\.damaged-\d{8}-\d{6})"))) files.push_back(name);
        ASSERT_EQ(files.size(), 1u) << moved.size() << " moved-aside files";
        const std::string movedPath = dir.file(files[0]);
        // Moving aside must not change a byte, so that whatever is left in the file can still be
        // recovered by hand.
        EXPECT_EQ(readBytes(movedPath), original);
        if (c.walBytes) {
            EXPECT_EQ(readBytes(movedPath + "-wal"), *c.walBytes);
        }
        // The -shm is SQLite's index of the WAL, rebuilt whenever the WAL is opened.
        if (c.shmBytes) {
            EXPECT_TRUE(fs::exists(movedPath + "-shm"));
        }

        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find("'" + path + "' is damaged"), std::string::npos) << line;
        EXPECT_NE(line.find("'" + movedPath + "'"), std::string::npos) << line;
    }

    // The first store has closed by now. Opening again shows that the replacement file is a normal
    // one: it holds the saved key, has nothing from the damaged file and gives no cause for a log
    // line.
    engine::Log reopenLog;
    SqliteStore reopened(path, reopenLog);
    expectReads(reopened, {{"fresh", 1}, {"key0", Absent{}}});
    EXPECT_TRUE(reopenLog.lines().empty()) << reopenLog.lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A row the store cannot read (an unknown kind, a value of the wrong type, an integer
// beyond 32 bits) costs that key alone: the file stays, the other keys load, and the
// next write of that key replaces the row.
TEST(BadRow, CostsThatKeyAloneAndIsLogged) {
    TempDir scratch, dir;
    const std::string path = dir.file("store.db");
    writeBytes(path, readBytes(realStoreFile(scratch)));
    // Three ways for a row to be unreadable in an otherwise sound file. 9000000000 is above
    // 2147483647, the largest 32-bit int, so cutting it down would give a wrong number instead of
    // a missing key.
    execSql(path,
            "UPDATE kv SET kind = 7 WHERE key = 'key5';"
            "UPDATE kv SET kind = 0, ivalue = NULL WHERE key = 'key6';"
            "UPDATE kv SET kind = 0, ivalue = 9000000000 WHERE key = 'key7';");

    engine::Log log;
    {
        SqliteStore store(path, log);
        EXPECT_TRUE(store.isPersistent());
        expectReads(store, {{"key4", std::string(200, 'v')},
                            {"key5", Absent{}},
                            {"key6", Absent{}},
                            {"key7", Absent{}},
                            {"key8", std::string(200, 'v')}});
        ASSERT_EQ(log.lines().size(), 3u);
        // The first pair is spelled out because the loop takes its element type from it; the bare
        // braces after it convert to that type. The numbers are positions in the log, so the
        // warnings must come in key order.
        for (const auto& [key, line] : {std::pair{"key5", 0}, {"key6", 1}, {"key7", 2}}) {
            const std::string& text = log.lines()[static_cast<size_t>(line)].text;
            EXPECT_EQ(log.lines()[static_cast<size_t>(line)].level, engine::LogLevel::Warning);
            EXPECT_NE(text.find("'" + path + "'"), std::string::npos) << text;
            EXPECT_NE(text.find("key '"s + key + "'"), std::string::npos) << text;
        }
        EXPECT_NE(log.lines()[0].text.find("unknown kind 7"), std::string::npos) << log.lines()[0].text;
        EXPECT_TRUE(movedAsideFiles(dir.path()).empty());
        // The unreadable rows are skipped and not deleted: the table still has all 300.
        EXPECT_EQ(rowCount(path), 300);
        store.setInt("key5", 55);
        EXPECT_TRUE(store.save());
    }
    engine::Log reopenLog;
    SqliteStore reopened(path, reopenLog);
    expectReads(reopened, {{"key5", 55}, {"key6", Absent{}}, {"key299", std::string(200, 'v')}});
    // Two warnings where there were three: the save replaced the row of key5, while key6 and key7
    // are still unreadable.
    EXPECT_EQ(reopenLog.lines().size(), 2u);
}

TEST(DamagedFileRepeated, NeverReplacesAnEarlierMovedAsideFile) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    std::vector<std::string> originals;
    for (unsigned i = 0; i < 3; ++i) {  // usually within one second: the names need a counter
        // A different seed each round makes the three files tell apart by content, and writing to
        // the same path puts a damaged file where the last round's fresh store was.
        originals.push_back(randomBytes(100 + i, 2048));
        writeBytes(path, originals.back());
        engine::Log log;
        SqliteStore store(path, log);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    std::vector<std::string> kept;
    for (const std::string& name : movedAsideFiles(dir.path()))
        if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            kept.push_back(readBytes(dir.file(name)));
    // Sorted on both sides, since the order of names need not be the order of creation. Had one
    // moved-aside file replaced another, `kept` would have two entries against three.
    std::sort(kept.begin(), kept.end());
    std::sort(originals.begin(), originals.end());
    EXPECT_EQ(kept, originals);
}

// When the file cannot be used at all, the store still works for this run, in memory.
struct MemoryOnlyCase {
    const char* name;
    std::function<std::string(const TempDir& dir)> prepare;  // returns the store path
    // Empty means there is no file at that path to compare, and the checks at the end of the test
    // are skipped.
    std::string originalBytes;                               // left untouched at that path
};

const MemoryOnlyCase kMemoryOnlyCases[] = {
    {"FolderCannotBeCreated",
     [](const TempDir& dir) {
         // "notes" is a regular file, so no folder can be created below it, whatever rights the
         // user has; the case also works as root.
         writeBytes(dir.file("notes"), "a file where a folder should be");
         return dir.file("notes/vormel/store.db");
     },
     ""},
    {"DamagedFileCannotBeMovedAside",  // the moved-aside name would be longer than a name may be
     [](const TempDir& dir) {
         // 250 characters fit the usual limit of 255 for a file name. The moved-aside suffix, such
         // as .damaged-20240101-120000, adds 24 and makes 274, so the rename must fail.
         const std::string path = dir.file(std::string(250, 's'));
         writeBytes(path, "not a database");
         return path;
     },
     "not a database"},
};

class MemoryOnly : public testing::TestWithParam<MemoryOnlyCase> {};

TEST_P(MemoryOnly, KeepsValuesForTheRunAndReportsEverySave) {
    const MemoryOnlyCase& c = GetParam();
    TempDir dir;
    const std::string path = c.prepare(dir);
    engine::Log log;
    {
        SqliteStore store(path, log);
        EXPECT_FALSE(store.isPersistent());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("memory only"), std::string::npos) << log.lines()[0].text;

        store.setInt("a", 4);
        store.setString("b", "x");
        expectReads(store, {{"a", 4}, {"b", std::string("x")}});
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.save());
        // One line from opening and one from each of the two failed saves: the second failure is
        // reported like the first.
        EXPECT_EQ(log.lines().size(), 3u);
    }
    if (!c.originalBytes.empty()) {
        EXPECT_EQ(readBytes(path), c.originalBytes);
        // The untouched file must be the only entry in the folder, after the store has closed as
        // well: no side file and no half-finished replacement stays behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryOnly, testing::ValuesIn(kMemoryOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Data folder

struct DataDirCase {
    const char* name;
    // nullopt removes the variable and "" sets it to nothing; these are different states of the
    // environment, and both must lead to the folder under HOME.
    std::optional<std::string> xdgDataHome;
    std::string home;
    std::string expected;
};

const DataDirCase kDataDirCases[] = {
    {"XdgDataHome", "/data", "/home/ilse", "/data/vormel"},
    {"XdgDataHomeWithTrailingSlash", "/data/", "/home/ilse", "/data/vormel"},
    {"XdgUnset", std::nullopt, "/home/ilse", "/home/ilse/.local/share/vormel"},
    {"XdgEmpty", "", "/home/ilse/", "/home/ilse/.local/share/vormel"},
    {"XdgRelativeIsIgnored", "data", "/home/ilse", "/home/ilse/.local/share/vormel"},
};

class DataDir : public testing::TestWithParam<DataDirCase> {};

TEST_P(DataDir, FollowsTheEnvironment) {
    const DataDirCase& c = GetParam();
    // Copies the value into a string, because the pointer from getenv() may stop being valid once
    // setenv() changes the variable.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    const auto oldXdg = saved("XDG_DATA_HOME"), oldHome = saved("HOME");

    restore("XDG_DATA_HOME", c.xdgDataHome);
    restore("HOME", c.home);
    const std::string dir = SqliteStore::defaultDataDir();
    // Put back before the expectation, so that the other tests in this process get their own
    // environment again whatever the result. The lambda serves both ways: it also set the case's
    // values above.
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);

    EXPECT_EQ(dir, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataDir, testing::ValuesIn(kDataDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Killed while committing

std::string payload(int n) { return std::to_string(n) + ":" + std::string(6000, 'p'); }

// The child: commits a, b, c = n (b as a multi-page text) in a loop and reports each n
// through the pipe once save() has returned. Never returns; it is killed.
[[noreturn]] void commitUntilKilled(const std::string& path, SqliteStore::Sync sync, int reportFd) {
    engine::Log log;
    log.setCapture(false);
    auto* store = new SqliteStore(path, log, sync);
    // Starts one above the value found in the file, so the numbers run on from round to round.
    // After a file with a = 14 the first commit is 15.
    for (int n = store->getInt("a") + 1;; ++n) {
        store->setInt("a", n);
        store->setString("b", payload(n));
        store->setInt("c", n);
        if (!store->save()) _exit(3);
        // Reported after save() has returned, never before: a number in the pipe stands for a
        // finished commit. A kill between the two lines leaves one commit the parent has not heard
        // of. An int is small enough for a pipe write to be atomic, so no half number arrives.
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

class KilledWhileCommitting : public testing::TestWithParam<SqliteStore::Sync> {};

TEST_P(KilledWhileCommitting, ReopensOnExactlyTheLastCommittedState) {
    const SqliteStore::Sync sync = GetParam();
    TempDir dir;
    const std::string path = dir.file("store.db");
    std::mt19937 rng(20240611);
    // Up to 20 ms, so that kills land anywhere from the child's opening of the file to the middle
    // of some later commit.
    std::uniform_int_distribution<int> delayMicros(0, 20000);

    int observed = 0;  // the committed counter, as last reopened
    int commits = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            commitUntilKilled(path, sync, fds[1]);
        }
        // The parent must drop its own writing end: while one is open, the read loop below would
        // wait for more instead of seeing the end once the child is dead.
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that left through _exit(3) or _exit(4) had a failed save or a failed report, and
        // that must not count as a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

        // With observed = 10 and the numbers 11, 12, 13 in the pipe, `reported` ends at 13 and
        // `commits` grows by 3. The pipe keeps what was written although the writer is dead.
        int reported = observed, n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) {
            ASSERT_EQ(n, reported + 1);  // the child continues from the state it opened
            reported = n;
        }
        close(fds[0]);
        commits += reported - observed;

        engine::Log log;
        // Lives for this round alone: it closes at the end of the loop body, so no open SQLite
        // connection is carried across the next fork().
        SqliteStore store(path, log, sync);
        ASSERT_TRUE(log.lines().empty()) << log.lines().front().text;
        const int a = store.getInt("a");
        ASSERT_EQ(store.getInt("c"), a);
        // a, b and c were written in one commit, so they must agree; any mix of two commits fails
        // here. a == 0 means that no commit has finished yet, and b is then missing and reads as
        // empty.
        ASSERT_EQ(store.getString("b"), a == 0 ? "" : payload(a));
        // Everything reported is there; at most one more commit finished unreported.
        ASSERT_GE(a, reported);
        // In the example above a may be 13 or 14: the child can finish commit 14 and die before
        // reporting it, but it cannot start 15 without that report.
        ASSERT_LE(a, reported + 1);
        // Takes the value from the file and not `reported`, because the next child counts on from
        // the file, the unreported commit included.
        observed = a;
    }
    // Guards against an empty pass: if every kill came before the first report, the checks above
    // would have compared next to nothing.
    EXPECT_GT(commits, 0);
    std::printf("[          ] %d commits reported, %d committed over 200 kills\n", commits, observed);
}

// Both modes are held to the same bounds. A killed process leaves its finished writes with the
// kernel, so a missing sync costs nothing here; it would matter in a power cut, which this test
// does not imitate.
INSTANTIATE_TEST_SUITE_P(Sync, KilledWhileCommitting, testing::Values(SqliteStore::Sync::Full, SqliteStore::Sync::Normal),
                         [](const auto& info) { return std::string(info.param == SqliteStore::Sync::Full ? "Full" : "Normal"); });

}  // namespace
