// Whole-process figures of the window game against an empty GL window of the same size,
// measured in the same run, rounds alternated (the game, then the empty window, and again):
//
//   BM_ColdStart   launch to the first shown main-menu frame (`vormel --scene MainMenu
//                  --frames 1 --announce-first-frame`) and launch to the empty window's first
//                  frame; start_over_empty_ms is the median of the rounds' differences.
//   BM_PlayMemory  the peak resident memory of 600 paced frames of the house (the intro's
//                  fly-over and the first seconds of play) and of the empty window drawing
//                  as many; peak_over_empty_mb is the median of the rounds' differences.
//
// Both run the binaries beside this one (vormel, vormel_empty_window) with a store in a
// temporary folder, one unmeasured launch of each first. VORMEL_STARTUP_ROUNDS sets the
// rounds (7 for the start, 3 for memory, unless set). The display is what the environment
// gives (Xvfb, or SDL's offscreen driver without one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/host/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    bool ok = false;
    double firstFrameMs = -1;  // launch to the announced first frame
    double peakMb = 0;         // the process's peak resident memory
    std::string failure;
};

fs::path besideThisBinary(const char* name) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / name;
}

// Runs `args` to its end with its output on a pipe, timing the "first frame shown" line.
Run runProcess(const std::vector<std::string>& args) {
    Run r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        r.failure = "no pipe";
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto start = Clock::now();
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        r.failure = "cannot start " + args[0];
        return r;
    }
    const std::string mark = "vormel: first frame shown\n";
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        seen.append(buffer, static_cast<size_t>(n));
        if (r.firstFrameMs < 0 && seen.find(mark) != std::string::npos)
            r.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (seen.size() > 1 << 16) seen.erase(0, seen.size() - mark.size());
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.ok) r.failure = args[0] + " failed (status " + std::to_string(status) + ")";
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int rounds(int fallback) {
    const char* env = std::getenv("VORMEL_STARTUP_ROUNDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

// Alternated rounds of the game and the empty window; false (with the benchmark skipped)
// when a run fails.
bool compare(benchmark::State& state, const std::vector<std::string>& gameArgs, const std::vector<std::string>& emptyArgs,
             int count, std::vector<Run>& game, std::vector<Run>& empty) {
    for (int i = -1; i < count; ++i) {  // round -1 warms the file cache and is not kept
        Run g = runProcess(gameArgs), e = runProcess(emptyArgs);
        for (const Run* r : {&g, &e})
            if (!r->ok || r->firstFrameMs < 0) {
                state.SkipWithError((r->failure.empty() ? "no first frame was announced" : r->failure).c_str());
                return false;
            }
        if (i < 0) continue;
        game.push_back(g);
        empty.push_back(e);
    }
    return true;
}

// The medians of one figure of the game's runs, of the empty window's, and of the game's
// over the empty window's in the same round, as the three counters named.
void count(benchmark::State& state, const std::vector<Run>& game, const std::vector<Run>& empty, double Run::*figure,
           const char* gameName, const char* emptyName, const char* overName) {
    std::vector<double> g, e, over;
    for (size_t i = 0; i < game.size(); ++i) {
        g.push_back(game[i].*figure);
        e.push_back(empty[i].*figure);
        over.push_back(game[i].*figure - empty[i].*figure);
    }
    state.counters[gameName] = median(g);
    state.counters[emptyName] = median(e);
    state.counters[overName] = median(over);
}

void BM_ColdStart(benchmark::State& state) {
    runtime::TempFolder store("vormel-start");
    const std::string size = "1280x720";
    std::vector<std::string> gameArgs = {besideThisBinary("vormel").string(),
                                         "--scene",
                                         "MainMenu",
                                         "--frames",
                                         "1",
                                         "--size",
                                         size,
                                         "--data-dir",
                                         store.path(),
                                         "--announce-first-frame"};
    std::vector<std::string> emptyArgs = {
        besideThisBinary("vormel_empty_window").string(), "--size", size, "--frames", "1", "--announce-first-frame"};
    std::vector<Run> game, empty;
    for (auto _ : state)
        if (!compare(state, gameArgs, emptyArgs, rounds(7), game, empty)) return;
    count(state, game, empty, &Run::firstFrameMs, "start_ms", "empty_window_ms", "start_over_empty_ms");
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlayMemory(benchmark::State& state) {
    runtime::TempFolder store("vormel-memory");
    const std::string size = "1280x720", frames = "600";
    std::vector<std::string> gameArgs = {besideThisBinary("vormel").string(),
                                         "--scene",
                                         "GamePlay",
                                         "--frames",
                                         frames,
                                         "--size",
                                         size,
                                         "--data-dir",
                                         store.path(),
                                         "--announce-first-frame"};
    std::vector<std::string> emptyArgs = {
        besideThisBinary("vormel_empty_window").string(), "--size", size, "--frames", frames, "--announce-first-frame"};
    std::vector<Run> game, empty;
    for (auto _ : state)
        if (!compare(state, gameArgs, emptyArgs, rounds(3), game, empty)) return;
    count(state, game, empty, &Run::peakMb, "peak_mb", "empty_window_peak_mb", "peak_over_empty_mb");
}
BENCHMARK(BM_PlayMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
