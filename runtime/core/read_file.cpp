// Whole files into memory through POSIX open/fstat/read, the reason from errno. The file is
// looked at (stat, links followed) before it is opened, and again (fstat) once it is open,
// so that what is read is the regular file that was looked at; it is opened with O_NONBLOCK,
// so that a FIFO swapped in between never blocks the open.
#include "runtime/core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace runtime {

namespace {

// The system's text for an error number, starting in lower case ("permission denied").
std::string reasonOf(int number) {
    std::string text = std::generic_category().message(number);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What a file that is not a regular one is, in a few words.
std::string notRegular(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISFIFO(mode)) return "a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

template <class Buffer>
bool readInto(const std::string& path, Buffer& out, const FileKind& kind, FileError* error) {
    auto fail = [&](FileError::Kind k, std::string why) {
        if (error) *error = FileError{path, k, std::move(why)};
        return false;
    };
    auto tooLarge = [&](const std::string& size) {
        return fail(FileError::Kind::TooLarge, size + ", over the " + describeSize(kind.maxBytes) + " cap of " + kind.what);
    };
    // Looks at a file's kind and size; "" when it may be read.
    auto check = [&](const struct stat& st) -> bool {
        if (S_ISDIR(st.st_mode)) return fail(FileError::Kind::Folder, "a folder, not a file");
        if (!S_ISREG(st.st_mode)) return fail(FileError::Kind::NotRegular, notRegular(st.st_mode));
        if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > kind.maxBytes)
            return tooLarge(describeSize(static_cast<size_t>(st.st_size)));
        return true;
    };
    auto missingOr = [&](int number) {
        if (number == ENOENT || number == ENOTDIR) return fail(FileError::Kind::Missing, "no such file");
        return fail(FileError::Kind::Unreadable, number ? reasonOf(number) : "cannot be opened");
    };

    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return missingOr(errno);
    if (!check(st)) return false;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return missingOr(errno);
    if (::fstat(file.get(), &st) != 0) return fail(FileError::Kind::Unreadable, reasonOf(errno));
    if (!check(st)) return false;
    // A regular file: reads block as usual from here on.
    if (int flags = ::fcntl(file.get(), F_GETFL); flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    Buffer bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(FileError::Kind::Unreadable, "a read error (" + reasonOf(errno) + ")");
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > kind.maxBytes) return tooLarge("more than " + describeSize(kind.maxBytes));
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    out = std::move(bytes);
    return true;
}

}  // namespace

std::string describeSize(size_t bytes) {
    constexpr size_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
    char text[48];
    auto scaled = [&](double value, const char* unit) {
        if (value == static_cast<double>(static_cast<long long>(value)))
            std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(value), unit);
        else
            std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    };
    if (bytes >= kGiB)
        scaled(static_cast<double>(bytes) / kGiB, "GB");
    else if (bytes >= kMiB)
        scaled(static_cast<double>(bytes) / kMiB, "MB");
    else if (bytes >= kKiB)
        scaled(static_cast<double>(bytes) / kKiB, "KB");
    else
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    return text;
}

bool readFile(const std::string& path, std::string& out, const FileKind& kind, FileError* error) {
    return readInto(path, out, kind, error);
}

bool readFile(const std::string& path, std::vector<unsigned char>& out, const FileKind& kind, FileError* error) {
    return readInto(path, out, kind, error);
}

bool readFile(const std::string& path, std::string& out, FileError* error) { return readInto(path, out, fileKinds::kAny, error); }

bool readFile(const std::string& path, std::vector<unsigned char>& out, FileError* error) {
    return readInto(path, out, fileKinds::kAny, error);
}

}  // namespace runtime
