// The counting VFS of the store's fault tests. See fault_vfs.h.
#include "tests/runtime/store/fault_vfs.h"

#include <signal.h>
#include <sqlite3.h>

namespace faultvfs {
namespace {

// install() fills this shared state before any connection opens; the functions below read it
// without a lock. `real` is the VFS that does the work, `at` the striking call, `count` the calls
// so far.
sqlite3_vfs* real = nullptr;
sqlite3_vfs wrapper;
sqlite3_io_methods methods;
int at = 0;
int count = 0;
Act act = Act::Kill;

// `base` must stay first, since SQLite hands over a sqlite3_file* that is cast back to File*. The
// default VFS's own file object lies right behind this struct, in the extra room szOsFile asks
// for.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

bool lifted = false;

// True when this call must fail.
bool strike() {
    // Counts before any test, so calls() goes on after lift(). With at = 3 and Fail, calls 1 and 2
    // pass and 3, 4, 5 fail; with Kill the process dies at 3, before the real call is made.
    ++count;
    if (lifted || act == Act::ReadOnlyFile || at == 0 || count < at) return false;
    if (act == Act::Kill) {
        if (count == at) raise(SIGKILL);
        return false;
    }
    return true;
}

int xClose(sqlite3_file* f) {
    int rc = inner(f)->pMethods->xClose(inner(f));
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return strike() ? SQLITE_IOERR_READ : inner(f)->pMethods->xRead(inner(f), p, n, o);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    return strike() ? SQLITE_FULL : inner(f)->pMethods->xWrite(inner(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return strike() ? SQLITE_IOERR_TRUNCATE : inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) { return strike() ? SQLITE_IOERR_FSYNC : inner(f)->pMethods->xSync(inner(f), flags); }
// Size queries, locks and the other plain forwards skip strike(), so they neither fail nor shift
// the numbering of calls.
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); }
int xLock(sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); }
int xUnlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return strike() ? SQLITE_IOERR_SHMMAP : inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag); }
// No memory mapping: every read goes through xRead.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. It stays null until
    // the real open has set its own, so a struck open is never closed.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->real->pMethods = nullptr;
    if (strike()) return SQLITE_CANTOPEN;
    // Rewrites the flags of the main database alone; the journal and WAL open as asked. CREATE
    // goes too, as it is not valid together with READONLY.
    if (act == Act::ReadOnlyFile && !lifted && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (f->real->pMethods) f->base.pMethods = &methods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return strike() ? SQLITE_IOERR_DELETE : real->xDelete(real, name, syncDir);
}

}  // namespace

void install(int callAt, Act what) {
    // Run once per process: after the registration below the default is `wrapper` itself, and a
    // second call would make it forward to itself.
    real = sqlite3_vfs_find(nullptr);
    wrapper = *real;
    wrapper.zName = "vormel-fault";
    wrapper.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    wrapper.xOpen = xOpen;
    wrapper.xDelete = xDelete;
    methods = sqlite3_io_methods{3,
                                 xClose,
                                 xRead,
                                 xWrite,
                                 xTruncate,
                                 xSync,
                                 xFileSize,
                                 xLock,
                                 xUnlock,
                                 xCheckReservedLock,
                                 xFileControl,
                                 xSectorSize,
                                 xDeviceCharacteristics,
                                 xShmMap,
                                 xShmLock,
                                 xShmBarrier,
                                 xShmUnmap,
                                 xFetch,
                                 xUnfetch};
    at = callAt;
    act = what;
    count = 0;
    lifted = false;
    sqlite3_vfs_register(&wrapper, 1);
}

void lift() { lifted = true; }

void actAgainAfter(int n, Act what) {
    // Counts on from the calls already made: after 12 calls, n = 1 strikes at call 13.
    at = count + n;
    act = what;
    lifted = false;
}

int calls() { return count; }

}  // namespace faultvfs
