// Names from scene data kept inside their content folder.
#include "runtime/core/content_path.h"

#include <filesystem>

namespace runtime {

// Judges a name by its text alone, part by part, and only then joins it to the folder; a refused
// name leaves `out` untouched. The overload for several formats sends each candidate through this
// check and then looks on the disk to choose one.
bool contentPath(const std::string& folder, const std::string& name, const std::string& extension, std::string& out,
                 std::string& error) {
    if (name.empty()) {
        error = "an empty file name";
        return false;
    }
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
        error = "\"" + name + "\" is not a plain relative file name";
        return false;
    }
    size_t start = 0;
    // The <= lets a trailing slash show up as an empty part: "a/" is walked as "a" and then "",
    // and is refused.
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
    // "walk" with ".ogg" becomes "walk.ogg", while "walk.ogg" stays as it is; the comparison is
    // case-sensitive.
    if (!extension.empty() &&
        (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0))
        out += extension;
    return true;
}

bool contentPath(const std::string& folder, const std::string& name, std::initializer_list<const char*> extensions,
                 std::string& out, std::string& error) {
    std::string first;
    for (const char* extension : extensions) {
        std::string ext = extension;
        if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return contentPath(folder, name, "", out, error);
    }
    for (const char* extension : extensions) {
        if (!contentPath(folder, name, extension, out, error)) return false;
        // With an error code, a failed lookup counts as no file instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(out, ec)) return true;
        if (first.empty()) first = out;
    }
    if (!first.empty()) out = first;
    return true;
}

}  // namespace runtime
