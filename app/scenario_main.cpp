// Runs scenario files and ends with "N passed, N failed". Exit status: 0 when every
// scenario passed, 1 when any failed (a malformed file counts as failed), 2 for a usage
// error or a file that cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/host/game_host.h"
#include "runtime/scenario/scenario_runner.h"

namespace {

const char* kUsage = "usage: vormel-scenario [--verbose] [--content DIR] FILE...";

// Prints the names after the title, wrapped so that no line passes 88 columns unless a single name
// is too long for one. `column` counts what the line already holds: after "Steps:" it is 6, and an
// 8-letter name with its space brings it to 15.
void printNames(const char* title, const std::vector<std::string>& names) {
    std::printf("%s:", title);
    size_t column = std::string(title).size() + 1;
    for (const std::string& n : names) {
        if (column + n.size() + 1 > 88) {
            // The space printed here and the one before each name together indent a wrapped line
            // by two.
            std::printf("\n ");
            column = 1;
        }
        std::printf(" %s", n.c_str());
        column += n.size() + 1;
    }
    std::printf("\n");
}

void printHelp() {
    std::printf(
        "%s\n\n"
        "Plays scenario files (JSON scripts of a headless run with expectations; the format is\n"
        "in docs/scenarios.md) and ends with \"N passed, N failed\".\n\n"
        "  --verbose      also print the game's log while it runs\n"
        "  --content DIR  the content folder (default: found as the game finds it)\n"
        "  --help         this text\n\n"
        "Exit status: 0 all passed, 1 any failed (or a file is not a valid scenario file),\n"
        "2 a usage error or a file that cannot be read.\n\n",
        kUsage);
    // The names are taken from the runner itself, so the help follows when its lists of steps or
    // expectations change.
    printNames("Steps", runtime::ScenarioRunner::stepNames());
    printNames("Expectations", runtime::ScenarioRunner::expectationNames());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    bool verbose = false;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            printHelp();
            return 0;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--content") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vormel-scenario: --content needs a folder\n%s\n", kUsage);
                return 2;
            }
            content = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "vormel-scenario: unknown flag '%s'\n%s\n", a.c_str(), kUsage);
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    // One runner plays all the files in turn. The content folder is searched for only when none
    // was given.
    runtime::ScenarioRunner runner(content.empty() ? runtime::findContentDir(argv[0]) : content);
    runner.setVerbose(verbose);
    int passed = 0, failed = 0;
    bool unreadable = false;
    for (const std::string& f : files)
        for (const auto& r : runner.runFile(f)) {
            if (r.passed) {
                ++passed;
                std::printf("ok      %s\n", r.name.c_str());
            } else {
                ++failed;
                // Once set it stays set, so a later readable file cannot hide an unreadable one.
                unreadable = unreadable || r.unreadable;
                std::printf("FAILED  %s (%s)\n        %s\n", r.name.c_str(), r.file.c_str(), r.failure.c_str());
            }
            // Flushed after each result so that a run cut short, or one written to a pipe, still
            // shows what was finished.
            std::fflush(stdout);
        }
    std::printf("%d passed, %d failed\n", passed, failed);
    // An unreadable file outranks a failed scenario: three passes and one unreadable file print "3
    // passed, 1 failed" and exit with 2.
    return unreadable ? 2 : failed ? 1 : 0;
}
