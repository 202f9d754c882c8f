// Whole files read into memory byte for byte (no newline translation, NUL bytes kept), with
// the file and the reason when one cannot be read. An empty file reads as empty: whether
// that is an error is the caller's call.
//
// Only a regular file is read (links followed): a device, a FIFO or a socket is refused
// without a blocking read (a link to /dev/zero would grow without end, a FIFO would wait
// for a writer for ever). Every read has a size cap, the cap of the kind of file it reads
// (a scene, a settings file, a picture, a sound, ...): a larger file is refused before a
// byte of it is read, and so is one that grows past the cap while it is read.
// Depends on the standard library and POSIX file calls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace runtime {

// A kind of file and its size cap.
struct FileKind {
    const char* what;  // "a scene file", in messages
    size_t maxBytes;
};

namespace fileKinds {
constexpr size_t kMiB = size_t{1} << 20;
inline constexpr FileKind kScene{"a scene file", 64 * kMiB};
inline constexpr FileKind kSettings{"a settings file", 1 * kMiB};
inline constexpr FileKind kBuildList{"the build's scene list", 1 * kMiB};
inline constexpr FileKind kAnimationController{"an animation controller", 4 * kMiB};
inline constexpr FileKind kScenario{"a scenario file", 16 * kMiB};
inline constexpr FileKind kPicture{"a picture", 32 * kMiB};
inline constexpr FileKind kSound{"a sound", 64 * kMiB};
inline constexpr FileKind kFont{"a font", 64 * kMiB};
inline constexpr FileKind kModel{"a model", 256 * kMiB};
// Any other file the game reads whole.
inline constexpr FileKind kAny{"a file", 256 * kMiB};
}  // namespace fileKinds

// Why a file could not be read.
struct FileError {
    enum class Kind { Missing, Folder, NotRegular, TooLarge, Unreadable };
    std::string path;
    Kind kind = Kind::Unreadable;
    std::string why;  // in a few words: "no such file", "a folder, not a file", "permission denied"
    // "<path>: <why>".
    std::string message() const { return path + ": " + why; }
};

// The whole file at `path` in `out`; false when it cannot be read (or is not a regular
// file, or is over the kind's cap), with `out` left as it was and the reason in `error`
// when that is not null.
bool readFile(const std::string& path, std::string& out, const FileKind& kind, FileError* error = nullptr);
bool readFile(const std::string& path, std::vector<unsigned char>& out, const FileKind& kind, FileError* error = nullptr);
// The same for a file of no particular kind (fileKinds::kAny).
bool readFile(const std::string& path, std::string& out, FileError* error = nullptr);
bool readFile(const std::string& path, std::vector<unsigned char>& out, FileError* error = nullptr);

// "1.5 MB", "64 MB", "812 bytes".
std::string describeSize(size_t bytes);

}  // namespace runtime
