// Whole files read into memory byte for byte (no newline translation, NUL bytes kept), with
// the file and the reason when one cannot be read. An empty file reads as empty: whether
// that is an error is the caller's call.
#pragma once

#include <string>
#include <vector>

namespace runtime {

// Why a file could not be read.
struct FileError {
    enum class Kind { Missing, Folder, Unreadable };
    std::string path;
    Kind kind = Kind::Unreadable;
    std::string why;  // in a few words: "no such file", "a folder, not a file", "permission denied"
    // "<path>: <why>".
    std::string message() const { return path + ": " + why; }
};

// The whole file at `path` in `out`; false when it cannot be read, with `out` left as it
// was and the reason in `error` when that is not null.
bool readFile(const std::string& path, std::string& out, FileError* error = nullptr);
bool readFile(const std::string& path, std::vector<unsigned char>& out, FileError* error = nullptr);

}  // namespace runtime
