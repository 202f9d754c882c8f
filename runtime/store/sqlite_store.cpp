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
// The file itself (layout, inspection, moving aside) is in store_file.cpp. Opening runs in
// two steps: the file is first inspected and its values loaded without writing to it, so
// that a file we end up rejecting is never modified; only then is it opened for writing.
#include "runtime/store/sqlite_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/store/store_file.h"

namespace fs = std::filesystem;

namespace runtime {
namespace {

using namespace storefile;

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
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
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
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

SqliteStore::SqliteStore(std::string path, engine::Log& log, Sync sync) : path_(std::move(path)), log_(log), sync_(sync) {
    open();
}

SqliteStore::~SqliteStore() {
    if (pendingDeleteAll_ || !pending_.empty()) save();
    closeDatabase();
}

void SqliteStore::open() {
    std::string why;
    if (connect(true, why)) return;
    saveProblem_ = why;
    problem_ = "Store file '" + path_ + "' " + why + "; running in memory only" +
               (fileUnread_ ? " on defaults: nothing of this run will be saved, and the file is left as it is."
                            : ", trying again at each save.");
    log_.error(problem_);
}

bool SqliteStore::connect(bool atStart, std::string& why) {
    std::error_code ec;
    if (fs::path parent = fs::path(path_).parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            why = "cannot be created (its folder '" + parent.string() + "': " + ec.message() + ")";
            return false;
        }
    }

    bool createSchema = true;
    if (exists(path_)) {
        Inspection found = inspect(path_);
        switch (found.state) {
            case FileState::New: break;
            case FileState::Ours:
                if (atStart) {
                    values_ = std::move(found.values);
                    for (const std::string& row : found.dropped)
                        log_.warning("Store file '" + path_ + "': " + row + "; that key alone is left out (it reads as absent).");
                }
                createSchema = false;
                break;
            case FileState::Fault:
                why = found.locked
                          ? "is locked by another process, perhaps another game on the same data folder (" + found.reason + ")"
                          : "cannot be read (" + found.reason + ")";
                if (atStart) fileUnread_ = true;
                return false;
            case FileState::Damaged: {
                std::string error;
                std::optional<std::string> movedTo = moveAside(path_, error);
                if (!movedTo) {
                    why = "is damaged (" + found.reason + ") and could not be moved aside (" + error + ")";
                    if (atStart) fileUnread_ = true;
                    return false;
                }
                log_.error("Store file '" + path_ + "' is damaged (" + found.reason + "); moved aside to '" + *movedTo +
                           (atStart ? "'. Starting on defaults." : "'. Saving this run's values to a fresh file."));
                break;
            }
        }
    }

    if (std::string error; !openForWriting(createSchema, error)) {
        closeDatabase();
        why = "cannot be written (" + error + ")";
        return false;
    }
    // A file made after the start holds nothing yet: it gets every value of this run.
    if (createSchema && !atStart) {
        pending_.clear();
        for (const auto& [key, value] : values_) pending_[key] = value;
        pendingDeleteAll_ = false;
    }
    return true;
}

bool SqliteStore::openForWriting(bool createSchema, std::string& error) {
    auto failed = [&] {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return failed();
    // SQLite opens a file it may not write read-only without a word; every commit would
    // then fail for as long as this connection lives.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    std::string journalMode;
    {
        sqlite3_stmt* raw = nullptr;
        Statement statement;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &raw, nullptr) != SQLITE_OK) return failed();
        statement.reset(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) return failed();
        journalMode = columnText(raw, 0);
    }
    if (journalMode != "wal") log_.warning("Store file '" + path_ + "' keeps journal mode '" + journalMode + "' instead of WAL.");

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

bool SqliteStore::save() { return saveLogging(false); }

bool SqliteStore::retrySave() { return saveLogging(true); }

void SqliteStore::saveFailed(const std::string& why, const std::string& line, bool quietRepeat) {
    const bool repeat = why == saveProblem_;
    saveProblem_ = why;
    if (!(quietRepeat && repeat)) log_.error(line);
}

bool SqliteStore::saveLogging(bool quietRepeat) {
    if (db_ == nullptr) {
        std::string why = "the saved file could not be read as the game started";
        if (fileUnread_ || !connect(false, why)) {
            saveFailed(why,
                       "Store '" + path_ + "' is in memory only (" + why + "); " + std::to_string(pending_.size()) +
                           " change(s) not saved.",
                       quietRepeat);
            return false;
        }
        log_.info("Store file '" + path_ + "' can be written again; saving this run's changes.");
    }
    if (!pendingDeleteAll_ && pending_.empty()) {
        saveProblem_.clear();
        return true;
    }
    if (commitPending()) {
        pending_.clear();
        pendingDeleteAll_ = false;
        saveProblem_.clear();
        if (committed_) committed_();
        return true;
    }
    const std::string why = sqlite3_errmsg(db_);
    saveFailed(why,
               "Store save to '" + path_ + "' failed (" + why + "); " +
                   std::to_string(pending_.size() + (pendingDeleteAll_ ? 1 : 0)) + " change(s) kept for the next save.",
               quietRepeat);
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
        return sqlite3_bind_text64(statement.get(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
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
