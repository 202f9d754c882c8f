// Whole files into memory through C stdio ("rb"), the reason from errno.
#include "runtime/core/read_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace runtime {

namespace {

// Reads a whole file into a string or a byte vector through one shared template. readInto rules
// out folders, opens the file, collects it in chunks and hands the result over only when complete.
// Failures go through one lambda that fills the optional FileError.
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The system's text for an error number, starting in lower case ("permission denied").
std::string reasonOf(int number) {
    std::string text = std::generic_category().message(number);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

template <class Buffer>
bool readInto(const std::string& path, Buffer& out, FileError* error) {
    auto fail = [&](FileError::Kind kind, std::string why) {
        if (error) *error = FileError{path, kind, std::move(why)};
        return false;
    };
    std::error_code ec;
    // On some systems fopen accepts a folder and only reading fails. If this check itself fails,
    // fopen below finds the reason.
    if (std::filesystem::is_directory(path, ec)) return fail(FileError::Kind::Folder, "a folder, not a file");
    // Cleared so that a 0 afterwards means the library gave no reason.
    errno = 0;
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int number = errno;
        if (number == ENOENT || number == ENOTDIR) return fail(FileError::Kind::Missing, "no such file");
        return fail(FileError::Kind::Unreadable, number ? reasonOf(number) : "cannot be opened");
    }
    Buffer bytes;
    char chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get()))
        return fail(FileError::Kind::Unreadable, errno ? "a read error (" + reasonOf(errno) + ")" : "a read error");
    out = std::move(bytes);
    return true;
}

}  // namespace

bool readFile(const std::string& path, std::string& out, FileError* error) { return readInto(path, out, error); }

bool readFile(const std::string& path, std::vector<unsigned char>& out, FileError* error) {
    return readInto(path, out, error);
}

}  // namespace runtime
