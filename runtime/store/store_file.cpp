// The store's file before the store writes to it. See store_file.h.
//
// File layout: one table kv(key, kind, ivalue, tvalue), kind 0 = integer in ivalue,
// kind 1 = text in tvalue. PRAGMA application_id marks the file as ours and
// PRAGMA user_version is the layout version.
#include "runtime/store/store_file.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace runtime::storefile {

const char* const kCreateSchema =
    "CREATE TABLE kv("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " ivalue INTEGER,"
    " tvalue TEXT"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1450339692;"  // kApplicationId
    "PRAGMA user_version = 1;";            // kLayoutVersion
static_assert(kApplicationId == 1450339692 && kLayoutVersion == 1, "keep kCreateSchema in step");

namespace {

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

// The companion files SQLite may keep next to the database.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs one fixed statement, calling `onRow` for each result row. Returns SQLITE_OK, or
// the (extended) error code. `onRow` may return false to stop with SQLITE_ABORT.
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

// A crash's journal that a read-only connection cannot roll back (or a WAL it cannot
// recover): SQLite recovers it on the first read through a read-write connection.
bool needsRecovery(int rc) {
    return rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY || rc == SQLITE_READONLY_CANTINIT;
}

// The database file alone holds the last commit: no journal, no WAL with frames.
bool mainFileHoldsEverything(const std::string& path) {
    std::error_code ec;
    if (exists(path + "-journal")) return false;
    if (!exists(path + "-wal")) return true;
    auto size = fs::file_size(path + "-wal", ec);
    return !ec && size == 0;
}

// "file:" URI of a path, for URI parameters.
std::string uriOf(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri;
}

// The result code in quick_check's "unable to get the page. error code=N", or SQLITE_OK.
int pageErrorCode(const std::string& check) {
    const std::string mark = "error code=";
    size_t at = check.find(mark);
    if (at == std::string::npos) return SQLITE_OK;
    return std::atoi(check.c_str() + at + mark.size());
}

enum class Access { ReadOnly, Immutable };

struct Attempt {
    Inspection inspection;
    int faultCode = SQLITE_OK;  // the code of a Fault
};

Attempt inspectOnce(const std::string& path, Access access) {
    Attempt attempt;
    Inspection& result = attempt.inspection;
    auto fail = [&](FileState state, std::string reason, int code) {
        result.state = state;
        result.reason = std::move(reason);
        result.values.clear();
        result.dropped.clear();
        result.locked = isBusy(code);
        attempt.faultCode = code;
        return attempt;
    };

    sqlite3* raw = nullptr;
    const std::string name = access == Access::Immutable ? uriOf(path) + "?immutable=1" : path;
    int flags = SQLITE_OPEN_READONLY | (access == Access::Immutable ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (raw) sqlite3_extended_result_codes(raw, 1);
    // The verdict on a failed call: damage only when SQLite says the file is bad.
    auto failed = [&](int code, const std::string& what) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        return fail(isDamage(code) ? FileState::Damaged : FileState::Fault, what + ": " + message, code);
    };
    if (rc != SQLITE_OK) return failed(raw ? sqlite3_extended_errcode(raw) : rc, "cannot open");
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    auto readInt = [&](const char* sql, int& out) {
        return query(raw, sql, [&](sqlite3_stmt* s) {
            out = sqlite3_column_int(s, 0);
            return true;
        });
    };

    int applicationId = 0;
    if ((rc = readInt("PRAGMA application_id", applicationId)) != SQLITE_OK) return failed(rc, "cannot read header");
    int layoutVersion = 0;
    if ((rc = readInt("PRAGMA user_version", layoutVersion)) != SQLITE_OK) return failed(rc, "cannot read header");

    std::string check;
    rc = query(raw, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) {
        check = columnText(s, 0);
        return false;
    });
    if (rc != SQLITE_OK && rc != SQLITE_ABORT) return failed(rc, "quick_check failed");
    if (check != "ok") {
        // A page the check could not fetch names SQLite's code: only corruption is damage.
        int code = pageErrorCode(check);
        if (code != SQLITE_OK && !isDamage(code)) return fail(FileState::Fault, "quick_check: " + check, code);
        return fail(FileState::Damaged, "quick_check: " + check, SQLITE_CORRUPT);
    }

    int objects = 0;
    if ((rc = readInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) return failed(rc, "cannot read schema");
    if (applicationId == 0 && layoutVersion == 0 && objects == 0) return attempt;  // new, empty

    if (applicationId != kApplicationId)
        return fail(FileState::Damaged, "not a Vormel store: application_id " + std::to_string(applicationId), SQLITE_NOTADB);
    if (layoutVersion != kLayoutVersion)
        return fail(FileState::Damaged, "unknown layout version " + std::to_string(layoutVersion), SQLITE_NOTADB);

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
    if (rc != SQLITE_OK && rc != SQLITE_ABORT) return failed(rc, "cannot read schema");
    if (!layoutMatches || columnCount != std::size(kColumns))
        return fail(FileState::Damaged, "unexpected table layout", SQLITE_NOTADB);

    rc = query(raw, "SELECT key, kind, ivalue, tvalue FROM kv", [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            result.dropped.push_back("a key that is not text");
            return true;
        }
        std::string key = columnText(s, 0);
        const int kindType = sqlite3_column_type(s, 1);
        const sqlite3_int64 kind = kindType == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : -1;
        if (kind == kKindInt && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(s, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                result.values.emplace(std::move(key), static_cast<int>(value));
                return true;
            }
            result.dropped.push_back("key '" + key + "': integer " + std::to_string(value) + " out of range");
            return true;
        }
        if (kind == kKindText && sqlite3_column_type(s, 3) == SQLITE_TEXT) {
            result.values.emplace(std::move(key), columnText(s, 3));
            return true;
        }
        if (kind != kKindInt && kind != kKindText)
            result.dropped.push_back("key '" + key + "': unknown kind " +
                                     (kindType == SQLITE_INTEGER ? std::to_string(kind) : columnText(s, 1)));
        else
            result.dropped.push_back("key '" + key + "': no " + (kind == kKindInt ? "integer" : "text") + " value");
        return true;
    });
    if (rc != SQLITE_OK) return failed(rc, "cannot read values");

    result.state = FileState::Ours;
    return attempt;
}

// Lets SQLite roll back a hot journal (or recover a WAL) left by a crash. The WAL is not
// checkpointed on close: the file changes no more than the recovery itself needs.
bool recover(const std::string& path, std::string& error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rc = query(raw, "SELECT count(*) FROM sqlite_schema", [](sqlite3_stmt*) { return true; });
    }
    if (rc == SQLITE_OK || isDamage(rc)) return true;  // a damaged file is told by the next look
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return false;
}

}  // namespace

bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

bool isBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

Inspection inspect(const std::string& path) {
    Attempt attempt = inspectOnce(path, Access::ReadOnly);
    if (attempt.inspection.state == FileState::Fault && needsRecovery(attempt.faultCode)) {
        std::string error;
        if (!recover(path, error)) {
            attempt.inspection.reason = "cannot recover what a crash left (" + error + ")";
            return attempt.inspection;
        }
        attempt = inspectOnce(path, Access::ReadOnly);
    }
    // Reading also needs room for SQLite's shared-memory file; without it (a full disk, a
    // file-size limit, a read-only folder) the database file alone is exact as long as no
    // journal or WAL holds anything beyond it.
    if (attempt.inspection.state == FileState::Fault && !attempt.inspection.locked && !needsRecovery(attempt.faultCode) &&
        mainFileHoldsEverything(path)) {
        Attempt alone = inspectOnce(path, Access::Immutable);
        if (alone.inspection.state != FileState::Fault) return alone.inspection;
    }
    return attempt.inspection;
}

std::optional<std::string> moveAside(const std::string& path, std::string& error) {
    auto anyExists = [](const std::string& name) {
        if (exists(name)) return true;
        for (const char* suffix : kSidecars)
            if (exists(name + suffix)) return true;
        return false;
    };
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

}  // namespace runtime::storefile
