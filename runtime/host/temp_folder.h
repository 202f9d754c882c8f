// A new, empty folder under the system's temporary folder, removed with everything in it
// when the object goes. Scenarios, tests and benchmarks run their games' stores in one.
// Depends on the standard library and POSIX mkdtemp.
#pragma once

#include <string>

namespace runtime {

class TempFolder {
public:
    // "vormel-scenario" gives e.g. vormel-scenario-a1B2c3 in the system's temporary
    // folder. path() is empty if the folder could not be made.
    explicit TempFolder(const std::string& prefix = "vormel");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

}  // namespace runtime
