// The persistent store on SQLite.
//
// Durability: WAL journal with synchronous=FULL by default (SqliteStore::kDefaultSync).
// Both settings make a committed save survive kill -9 at any moment; FULL also flushes
// the WAL to the disk on every commit, so a save also survives a power cut. Measured with
// bench/store_bench.cpp (15 setInt/setString + save() on a 200-key store, median wall
// time of 15 repetitions, several runs on the development machine, a VM disk shared with
// other builds):
//   FULL    0.3-0.8 ms per save (one fsync of the WAL; the spread is the disk's load)
//   NORMAL  0.06-0.1 ms per save
// FULL stays well inside the 2 ms budget for a save; the game saves at checkpoints, not
// every frame, so the stronger guarantee is worth the fraction of a millisecond.
//
// File layout: one table kv(key, kind, ivalue, tvalue), kind 0 = integer in ivalue,
// kind 1 = text in tvalue. PRAGMA application_id marks the file as ours and
// PRAGMA user_version is the layout version.
//
// Opening runs in two steps. A read-only connection first inspects an existing file
// (header, quick_check, layout, every row) and loads the values: read-only so that a
// file we end up rejecting is never modified, not even by a journal rollback or a WAL
// checkpoint on close. Only then is the file opened for writing.
#include "runtime/store/sqlite_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace runtime {
namespace {

// 'Vrml' as a big-endian 32-bit number.
constexpr int kApplicationId = 0x56726D6C;
constexpr int kLayoutVersion = 1;
constexpr int kBusyTimeoutMs = 500;

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

constexpr const char* kCreateSchema =
    "CREATE TABLE kv("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " ivalue INTEGER,"
    " tvalue TEXT"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1450339692;"  // kApplicationId
    "PRAGMA user_version = 1;";            // kLayoutVersion
static_assert(kApplicationId == 1450339692 && kLayoutVersion == 1, "keep kCreateSchema in step");

// Columns of kv as PRAGMA table_info reports them: name, declared type, notnull, pk.
struct Column {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1},
    {"kind", "INTEGER", 1, 0},
    {"ivalue", "INTEGER", 0, 0},
    {"tvalue", "TEXT", 0, 0},
};

using Values = std::map<std::string, std::variant<int, std::string>>;

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs one fixed statement, calling `onRow` for each result row. Returns SQLITE_OK, or
// the error code (the message is then in sqlite3_errmsg(db)). `onRow` may return false
// to stop with SQLITE_ABORT.
int query(sqlite3* db, const char* sql, const std::function<bool(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!onRow(statement)) {
            rc = SQLITE_ABORT;
            break;
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool isBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

enum class FileState { New, Ours, Damaged, Busy };

struct Inspection {
    FileState state = FileState::New;
    std::string reason;
    Values values;
};

// Looks at an existing file through a read-only connection and loads its values.
Inspection inspect(const std::string& path) {
    Inspection result;
    auto fail = [&](FileState state, std::string reason) {
        result.state = state;
        result.reason = std::move(reason);
        result.values.clear();
        return result;
    };

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return fail(isBusy(rc) ? FileState::Busy : FileState::Damaged, "cannot open: " + message);
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    auto queryFailed = [&](int code, const std::string& what) {
        return fail(isBusy(code) ? FileState::Busy : FileState::Damaged, what + ": " + sqlite3_errmsg(raw));
    };
    auto readInt = [&](const char* sql, int& out) {
        return query(raw, sql, [&](sqlite3_stmt* s) {
            out = sqlite3_column_int(s, 0);
            return true;
        });
    };

    int applicationId = 0;
    if ((rc = readInt("PRAGMA application_id", applicationId)) != SQLITE_OK)
        return queryFailed(rc, "cannot read header");
    int layoutVersion = 0;
    if ((rc = readInt("PRAGMA user_version", layoutVersion)) != SQLITE_OK) return queryFailed(rc, "cannot read header");

    std::string check;
    rc = query(raw, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) {
        check = columnText(s, 0);
        return false;
    });
    if (rc != SQLITE_OK && rc != SQLITE_ABORT) return queryFailed(rc, "quick_check failed");
    if (check != "ok") return fail(FileState::Damaged, "quick_check: " + check);

    int objects = 0;
    if ((rc = readInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
        return queryFailed(rc, "cannot read schema");
    if (applicationId == 0 && layoutVersion == 0 && objects == 0) return result;  // new, empty

    if (applicationId != kApplicationId)
        return fail(FileState::Damaged, "not a Vormel store: application_id " + std::to_string(applicationId));
    if (layoutVersion != kLayoutVersion)
        return fail(FileState::Damaged, "unknown layout version " + std::to_string(layoutVersion));

    size_t columnCount = 0;
    bool layoutMatches = true;
    rc = query(raw, "PRAGMA table_info(kv)", [&](sqlite3_stmt* s) {
        // cid, name, type, notnull, dflt_value, pk
        size_t index = static_cast<size_t>(sqlite3_column_int(s, 0));
        if (index >= std::size(kColumns) || columnCount != index) {
            layoutMatches = false;
            return false;
        }
        const Column& want = kColumns[index];
        layoutMatches = columnText(s, 1) == want.name && columnText(s, 2) == want.type &&
                        sqlite3_column_int(s, 3) == want.notNull && sqlite3_column_int(s, 5) == want.primaryKey;
        ++columnCount;
        return layoutMatches;
    });
    if (rc != SQLITE_OK && rc != SQLITE_ABORT) return queryFailed(rc, "cannot read schema");
    if (!layoutMatches || columnCount != std::size(kColumns))
        return fail(FileState::Damaged, "unexpected table layout");

    std::string badRow;
    rc = query(raw, "SELECT key, kind, ivalue, tvalue FROM kv", [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            badRow = "a key that is not text";
            return false;
        }
        std::string key = columnText(s, 0);
        int kind = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int(s, 1) : -1;
        if (kind == kKindInt && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(s, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                result.values.emplace(std::move(key), static_cast<int>(value));
                return true;
            }
        } else if (kind == kKindText && sqlite3_column_type(s, 3) == SQLITE_TEXT) {
            result.values.emplace(std::move(key), columnText(s, 3));
            return true;
        }
        badRow = "an invalid value for key '" + key + "'";
        return false;
    });
    if (!badRow.empty()) return fail(FileState::Damaged, "holds " + badRow);
    if (rc != SQLITE_OK) return queryFailed(rc, "cannot read values");

    result.state = FileState::Ours;
    return result;
}

// The companion files SQLite may keep next to the database.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// A name we cannot even look at counts as free: renaming to it will then fail and say why.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool anyExists(const std::string& path) {
    if (exists(path)) return true;
    for (const char* suffix : kSidecars)
        if (exists(path + suffix)) return true;
    return false;
}

// Renames the file and its companions to '<path>.damaged-YYYYMMDD-HHMMSS[-N]'. Never
// replaces an existing file. Returns the new name, or nullopt with `error` set.
std::optional<std::string> moveAside(const std::string& path, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const std::string base = path + ".damaged-" + stamp;
    std::string target = base;
    for (int counter = 2; anyExists(target); ++counter) target = base + "-" + std::to_string(counter);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = "cannot rename to '" + target + "': " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kSidecars) {
        const std::string from = path + suffix;
        if (!exists(from)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            error = "moved the database to '" + target + "' but cannot rename '" + from + "': " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

}  // namespace

void SqliteStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::string SqliteStore::defaultDataDir() {
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return withoutTrailingSlashes(xdg) + "/vormel";
    std::string home = homeDir();
    if (home.empty()) return "vormel";
    return withoutTrailingSlashes(home) + "/.local/share/vormel";
}

SqliteStore::SqliteStore(std::string path, engine::Log& log, Sync sync)
    : path_(std::move(path)), log_(log), sync_(sync) {
    open();
}

SqliteStore::~SqliteStore() {
    if (pendingDeleteAll_ || !pending_.empty()) save();
    closeDatabase();
}

void SqliteStore::open() {
    const std::string memoryOnly = "; running in memory only, changes will not be saved.";

    std::error_code ec;
    if (fs::path parent = fs::path(path_).parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            log_.error("Store folder '" + parent.string() + "' cannot be created (" + ec.message() + ")" + memoryOnly);
            return;
        }
    }

    bool createSchema = true;
    if (exists(path_)) {
        Inspection found = inspect(path_);
        switch (found.state) {
            case FileState::New:
                break;
            case FileState::Ours:
                values_ = std::move(found.values);
                createSchema = false;
                break;
            case FileState::Busy:
                log_.error("Store file '" + path_ + "' is locked by another process (" + found.reason + ")" +
                           memoryOnly);
                return;
            case FileState::Damaged: {
                std::string error;
                std::optional<std::string> movedTo = moveAside(path_, error);
                if (!movedTo) {
                    log_.error("Store file '" + path_ + "' is damaged (" + found.reason +
                               ") and could not be moved aside (" + error + ")" + memoryOnly);
                    return;
                }
                log_.error("Store file '" + path_ + "' is damaged (" + found.reason + "); moved aside to '" + *movedTo +
                           "'. Starting on defaults.");
                break;
            }
        }
    }

    if (std::string error; !openForWriting(createSchema, error)) {
        log_.error("Store file '" + path_ + "' cannot be opened for writing (" + error + ")" + memoryOnly);
        closeDatabase();
    }
}

bool SqliteStore::openForWriting(bool createSchema, std::string& error) {
    auto failed = [&] {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return failed();
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    std::string journalMode;
    if (query(db_, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) {
            journalMode = columnText(s, 0);
            return true;
        }) != SQLITE_OK)
        return failed();
    if (journalMode != "wal")
        log_.warning("Store file '" + path_ + "' keeps journal mode '" + journalMode + "' instead of WAL.");

    const char* synchronous = sync_ == Sync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
    if (sqlite3_exec(db_, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK) return failed();

    // Table and header marks in one transaction: a crash here leaves a file that still
    // reads as new.
    if (createSchema && (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
                         sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
                         sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK))
        return failed();

    auto prepare = [&](Statement& statement, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        return rc == SQLITE_OK;
    };
    if (!(prepare(begin_, "BEGIN IMMEDIATE") && prepare(commit_, "COMMIT") && prepare(rollback_, "ROLLBACK") &&
          prepare(upsert_, "INSERT OR REPLACE INTO kv(key, kind, ivalue, tvalue) VALUES(?1, ?2, ?3, ?4)") &&
          prepare(erase_, "DELETE FROM kv WHERE key = ?1") && prepare(eraseAll_, "DELETE FROM kv")))
        return failed();
    return true;
}

void SqliteStore::closeDatabase() {
    for (Statement* statement : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) statement->reset();
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteStore::getInt(const std::string& key, int defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

std::string SqliteStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

bool SqliteStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SqliteStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    pending_[key] = Value(value);
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    pending_[key] = Value(value);
}

void SqliteStore::deleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
}

void SqliteStore::deleteAll() {
    values_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
}

bool SqliteStore::save() {
    if (db_ == nullptr) {
        log_.error("Store '" + path_ + "' is in memory only; " + std::to_string(pending_.size()) +
                   " change(s) not saved.");
        return false;
    }
    if (!pendingDeleteAll_ && pending_.empty()) return true;
    if (commitPending()) {
        pending_.clear();
        pendingDeleteAll_ = false;
        return true;
    }
    log_.error("Store save to '" + path_ + "' failed (" + sqlite3_errmsg(db_) + "); " +
               std::to_string(pending_.size() + (pendingDeleteAll_ ? 1 : 0)) + " change(s) kept for the next save.");
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
    }
    return false;
}

void SqliteStore::abandon() {
    pending_.clear();
    pendingDeleteAll_ = false;
    closeDatabase();
}

// One transaction for every pending change. On failure the transaction is left for
// save() to roll back, after it has logged the error message.
bool SqliteStore::commitPending() {
    auto run = [](const Statement& statement) {
        int rc = sqlite3_step(statement.get());
        sqlite3_reset(statement.get());
        sqlite3_clear_bindings(statement.get());
        return rc == SQLITE_DONE;
    };
    auto bindText = [](const Statement& statement, int index, const std::string& text) {
        return sqlite3_bind_text64(statement.get(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    };

    if (!run(begin_)) return false;
    if (pendingDeleteAll_ && !run(eraseAll_)) return false;
    for (const auto& [key, value] : pending_) {
        if (!value) {
            if (pendingDeleteAll_) continue;  // already gone
            if (!bindText(erase_, 1, key) || !run(erase_)) return false;
            continue;
        }
        bool bound = bindText(upsert_, 1, key);
        if (const int* number = std::get_if<int>(&*value)) {
            bound = bound && sqlite3_bind_int(upsert_.get(), 2, kKindInt) == SQLITE_OK &&
                    sqlite3_bind_int(upsert_.get(), 3, *number) == SQLITE_OK;
        } else {
            bound = bound && sqlite3_bind_int(upsert_.get(), 2, kKindText) == SQLITE_OK &&
                    bindText(upsert_, 4, std::get<std::string>(*value));
        }
        if (!bound || !run(upsert_)) return false;
    }
    return run(commit_);
}

}  // namespace runtime
