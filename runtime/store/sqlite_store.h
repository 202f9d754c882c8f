// The persistent store on one SQLite file.
//
// Every value lives in memory, loaded when the store opens; reads never touch the file.
// Writes change memory at once and join a pending set that save() commits in a single
// transaction. Closing the store (its destructor) commits what is still pending; a crash
// loses only what was never saved, and the file always holds exactly one committed state.
//
// A file that SQLite reports as not a database or as corrupt, or that is not ours, is
// never written to: it is moved aside next to itself as '<name>.damaged-YYYYMMDD-HHMMSS'
// (with its -wal/-shm), one log line says so, and the store starts on defaults with a
// fresh file. One row that cannot be read costs that key alone (logged).
//
// Every other failure (I/O, a full disk, a read-only folder, a lock held by another game,
// a file that cannot be opened) leaves the file where it is, logs one line (problem()),
// and the store runs on in memory:
//  - when it has read the file's values (or there was no file), every save() tries again
//    to reach the file and commits all that this run changed once it can;
//  - when it could not read an existing file, it never writes to it in this run: its
//    values were built on defaults and would overwrite the saved progress. Every save()
//    then reports failure.
//
// Not thread-safe: one owner thread, like the rest of the game state.
// Depends on SQLite and the engine's log and store interface.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/log.h"
#include "engine/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {

class SqliteStore final : public engine::PersistentStore {
public:
    // How hard a commit pushes data to the disk (SQLite's synchronous setting, WAL mode).
    //  Normal: a committed save survives the game being killed at any moment.
    //  Full:   it also survives the machine losing power right after save() returns.
    enum class Sync { Normal, Full };
    static constexpr Sync kDefaultSync = Sync::Full;

    // The database file's name inside the data folder.
    static constexpr const char* kFileName = "store.db";

    // $XDG_DATA_HOME/vormel, else $HOME/.local/share/vormel; never a trailing slash.
    static std::string defaultDataDir();

    // Opens (or creates, with any missing parent folders) the database at `path`. Never
    // throws for a bad or unreachable file; problems go to `log`, which must outlive the store.
    SqliteStore(std::string path, engine::Log& log, Sync sync = kDefaultSync);
    // Normal application close: commits whatever is still pending.
    ~SqliteStore() override;

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int getInt(const std::string& key, int defaultValue = 0) const override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    bool hasKey(const std::string& key) const override;

    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;

    bool save() override;
    // save() for a retry the game makes on its own (the save watch): a failure that
    // repeats the last one logged is not logged again.
    bool retrySave();

    // Changes made in memory that no commit has reached the file with yet.
    bool hasUnsaved() const { return pendingDeleteAll_ || !pending_.empty(); }
    // Why the last save failed, in a few words ("database or disk is full"); "" when it
    // went through (or none was made yet).
    const std::string& saveProblem() const { return saveProblem_; }

    // Closes the file without committing what is pending, as if the game had been killed:
    // the file keeps its last committed state. Only destruction may follow.
    void abandon();

    const std::string& path() const { return path_; }
    // False while the file cannot be reached: changes then live in memory only.
    bool isPersistent() const { return db_ != nullptr; }
    // The line logged when the file could not be used as it opened ("" when it could), for
    // a run to repeat where the player sees it.
    const std::string& problem() const { return problem_; }
    // Called after every commit that reached the file (the browser copies the data folder
    // to its lasting storage there).
    void onCommitted(std::function<void()> after) { committed_ = std::move(after); }

private:
    using Value = std::variant<int, std::string>;

    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    void open();
    // Reaches the file: inspects it, moves a damaged one aside, opens it for writing.
    // False (with `why` set) when the store must stay in memory for now.
    bool connect(bool atStart, std::string& why);
    bool openForWriting(bool createSchema, std::string& error);
    void closeDatabase();
    bool commitPending();
    bool saveLogging(bool quietRepeat);
    void saveFailed(const std::string& why, const std::string& line, bool quietRepeat);

    std::string path_;
    engine::Log& log_;
    Sync sync_;

    std::map<std::string, Value> values_;
    // Key -> new value, or nullopt for a deletion; applied after the 'delete all' marker.
    std::map<std::string, std::optional<Value>> pending_;
    bool pendingDeleteAll_ = false;

    std::string problem_;
    std::string saveProblem_;
    // An existing file could not be read as the store opened: it is never written to.
    bool fileUnread_ = false;

    std::function<void()> committed_;
    sqlite3* db_ = nullptr;
    Statement begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
};

}  // namespace runtime
