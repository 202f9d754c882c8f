// Temporary folders made with mkdtemp, so that two runs never share one.
#include "runtime/host/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

namespace runtime {

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code ec;
    std::string base = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (char* p = mkdtemp(buf.data())) path_ = p;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace runtime
