// Command-line flags of the game binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;        // first scene; the build list's first when empty
    long frames = -1;         // frames to run; -1: until the game quits (headless: 600)
    float dt = 1.0f / 60.0f;  // seconds per frame in headless runs
    uint32_t seed = 1;
    std::string dataDir;              // the store's folder; the user's data folder when empty
    std::string contentDir;           // the game's content; found beside the binary when empty
    bool offline = false;             // report the network unreachable
    bool announceFirstFrame = false;  // print a line once the first frame is shown (start-up timing)
    bool profile = false;             // --profile: a headless run ends with the frame's times per stage and phase
    bool help = false;
    bool checkLevel = false;               // check gameplay scenes and exit
    std::vector<std::string> checkScenes;  // the scenes to check (build scene names or .json paths)
    bool autopilot = false;                // play whole games by the autopilot (app/autopilot.h)
    std::string difficulty = "normal";     // the autopilot's game: "easy", "normal" or "hard"
    std::string policy = "escape";         // the autopilot's play: "escape", or "reckless" (a test policy)
    double maxGameSeconds = 1800;          // the autopilot's cap on game time
    long soakGames = 0;                    // --soak [GAMES]: that many whole games in one session (app/soak.h); 0: no soak
    // The window's pictures (app/window_main.cpp): a PNG of the last frame, or a series.
    std::string screenshot;  // --screenshot FILE: run --frames frames (default 120), write the last one, exit
    std::string recordDir;   // --record DIR: a PNG every `recordEvery` seconds of game time
    float recordEvery = 5;   // --every S
    int width = 1280;        // --size WxH: the window's size
    int height = 720;
    bool listComponents = false;  // print the registered components and exit
    std::string listType;         // only this one ("" for all)
};

// Parses argv; on a bad flag returns nullopt and sets `error` to a one-line message.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

}  // namespace app
