// A VFS wrapped around SQLite's default one for tests: it counts every call that opens,
// reads, writes, truncates, syncs, deletes or maps a file and, at a chosen call, kills
// the process (as a crash at that exact system call would) or makes that call and every
// later one fail (as a dying or full disk would); or it opens the database file read-only.
// Install it in a forked child only.
#pragma once

namespace faultvfs {

enum class Act {
    Kill,          // SIGKILL at call `at`
    Fail,          // call `at` and every later one returns an I/O error (SQLITE_FULL for writes)
    ReadOnlyFile,  // the database file opens read-only, as SQLite opens a file it may not
                   // write (`at` unused), until lift()
};

// Makes the wrapper the process's default VFS. `at` counts from 1; 0 never acts.
void install(int at, Act act);
// Calls counted since install().
int calls();
// Acts again, at the `n`th file call from now (counting from 1).
void actAgainAfter(int n, Act act);
// Ends the act: every later call goes through.
void lift();

}  // namespace faultvfs
