// Names from scene data kept inside their content folder.
#include "runtime/core/content_path.h"

namespace runtime {

// Checks the name as text, without looking at the disk, then joins it to the folder. `out` is
// written only on success and `error` only on failure, so the caller must test the result first.
bool contentPath(const std::string& folder, const std::string& name, const std::string& extension,
                 std::string& out, std::string& error) {
    if (name.empty()) {
        error = "an empty file name";
        return false;
    }
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
        error = "\"" + name + "\" is not a plain relative file name";
        return false;
    }
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the
    // size, and finds an empty part. After a good last part, start is size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            error = "\"" + name + "\" leaves the content folder or has an empty part";
            return false;
        }
        start = end + 1;
    }
    out = folder + "/" + name;
    if (!extension.empty() &&
        (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0))
        out += extension;
    return true;
}

}  // namespace runtime
