// Runs scenario files and ends with "N passed, N failed".
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/host/game_host.h"
#include "runtime/scenario/scenario_runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> files;
    bool verbose = false;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--verbose") verbose = true;
        else if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "vormel-scenario: unknown flag '%s'\nusage: vormel-scenario [--verbose] [--content DIR] FILE...\n", a.c_str());
            return 2;
        } else files.push_back(a);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: vormel-scenario [--verbose] [--content DIR] FILE...\n");
        return 2;
    }
    runtime::ScenarioRunner runner(content.empty() ? runtime::findContentDir(argv[0]) : content);
    runner.setVerbose(verbose);
    int passed = 0, failed = 0;
    for (const std::string& f : files)
        for (const auto& r : runner.runFile(f)) {
            if (r.passed) {
                ++passed;
                std::printf("ok      %s\n", r.name.c_str());
            } else {
                ++failed;
                std::printf("FAILED  %s (%s)\n        %s\n", r.name.c_str(), r.file.c_str(), r.failure.c_str());
            }
        }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
