// The store's file on the disk, before the store writes to it: what state it is in, its
// values, and setting a damaged file aside.
//
// Only SQLite's own verdict makes a file damaged: not a database, corrupt, a failed
// quick_check, or a header and table layout that are not ours. Every other failure
// (I/O, a full disk, no permission, a lock held by another process) is a fault of the
// moment: the file is left exactly as it is. A hot journal or WAL left by a crash is the
// normal state after a crash and is recovered by SQLite, not reported. One row that
// cannot be read (a key of an unknown kind) costs that key alone.
//
// Depends on: SQLite. Does not keep a connection open: the store (sqlite_store.h) does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace runtime::storefile {

// 'Vrml' as a big-endian 32-bit number.
constexpr int kApplicationId = 0x56726D6C;
constexpr int kLayoutVersion = 1;
// How long a connection waits for another process's lock before it gives up.
constexpr int kBusyTimeoutMs = 500;

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

// The table and header marks of a new store, run in one transaction.
extern const char* const kCreateSchema;

using Values = std::map<std::string, std::variant<int, std::string>>;

enum class FileState {
    New,      // empty or a fresh SQLite file without our table: the store creates it
    Ours,     // a store file; `values` holds what it holds
    Damaged,  // never written to again: it is moved aside
    Fault,    // could not be read just now; left as it is
};

struct Inspection {
    FileState state = FileState::New;
    std::string reason;                // for Damaged and Fault
    bool locked = false;               // a Fault because another process holds the file
    Values values;                     // for Ours
    std::vector<std::string> dropped;  // for Ours: one line per row that was left out
};

// Looks at an existing file, read-only wherever it can: a file that turns out damaged is
// never modified. A crash's hot journal or WAL is first recovered through a read-write
// connection (what SQLite does on any open); a read that fails for want of room for
// SQLite's shared-memory file reads the database file alone when no journal or WAL
// holds anything beyond it.
Inspection inspect(const std::string& path);

// Whether SQLite's result code says the file itself is bad (not a database, corrupt).
bool isDamage(int resultCode);
bool isBusy(int resultCode);

// Whether a file of that name exists (a name we cannot look at counts as absent).
bool exists(const std::string& path);

// Renames the file and its -wal, -shm and -journal companions to
// '<path>.damaged-YYYYMMDD-HHMMSS[-N]', never replacing an existing file. Returns the
// new name, or nullopt with `error` set.
std::optional<std::string> moveAside(const std::string& path, std::string& error);

}  // namespace runtime::storefile
