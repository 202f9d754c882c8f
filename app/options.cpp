// Strict flag parsing: every flag known, every value checked, one-line errors.
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

namespace {
// A whole number from 0 that fits `T` (long is 32 bits in the browser build, 64 here).
template <class T>
bool parseLong(const std::string& s, T& out) {
    // strtoll turns an empty string into 0 with nothing left over, which would pass the test
    // below, so emptiness is refused first.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left from
    // earlier would look like a failure.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // *end catches both "12x" and "abc", where parsing stops before the string does. The last test
    // matters where T is narrower than long long: 3000000000 is refused for a 32-bit long.
    if (errno || *end || v < 0 || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
    return true;
}
// Same steps as parseLong, but negative numbers pass, so callers test the range themselves. strtof
// also reads "inf" and "nan" as numbers, which isfinite refuses. `out` is written only on success.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

// The defaults quoted in the text are typed by hand: 200 games repeats the number in the --soak
// branch of parseOptions, and 5 seconds and 1280x720 repeat the initialisers in Options, so change
// them together.
const char* usage() {
    return "usage: vormel [--headless] [--scene NAME] [--frames N] [--dt SECONDS] [--seed N] [--data-dir DIR]\n"
           "              [--content DIR] [--offline] [--profile] [--check-level [SCENE...]] [--list-components [TYPE]]\n"
           "              [--autopilot [--difficulty easy|normal|hard] [--policy escape|reckless] [--max-game-time S]]\n"
           "              [--soak [GAMES]]\n"
           "              [--screenshot FILE] [--record DIR [--every S]] [--size WxH] [--announce-first-frame]\n"
           "Without --headless the game opens a window (F11 or Alt+Enter fullscreen, F3 developer view, F flashlight).\n"
           "--screenshot FILE draws --frames frames (default 120) at the fixed --dt and writes the last as a PNG;\n"
           "--record DIR writes a PNG every --every seconds of game time (default 5); --size sets the window (1280x720).\n"
           "--soak plays GAMES (default 200) whole games through the menus in one session, from --seed on, and checks\n"
           "memory and the log. --announce-first-frame prints \"vormel: first frame shown\" once the window shows its first\n"
           "frame (for timing the start). --profile ends a headless run with one line per stage and phase of the frame:\n"
           "its total and mean milliseconds a frame.";
}

// Works in two passes. The loop takes each flag with its value and checks the value alone; the
// tests after it compare flags with each other once all of them have been read. The failing
// returns use the comma operator: the message is assigned to `error`, then nullopt is what gets
// returned.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::string pilotOnly, notPilot;  // the last flag given that only the autopilot takes, or that it refuses
    std::string pictures;             // the last of the window's picture flags given
    std::string choice;               // the last of --difficulty and --policy given
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this flag's value and moves i past it. An argument that
        // starts with "--" counts as the next flag, so `--scene --offline` fails with "--scene
        // needs a value", while "-5" is passed on to the number checks. `a` still names the flag
        // after i has moved.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--announce-first-frame") {
            o.announceFirstFrame = true;
        } else if (a == "--profile") {
            o.profile = true;
            notPilot = a;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-level") {
            o.checkLevel = true;
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.checkScenes.push_back(args[++i]);
        } else if (a == "--list-components") {
            o.listComponents = true;
            // The type is optional: at the end of the line or before another flag listType stays
            // empty, which lists every type.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.listType = args[++i];
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--soak") {
            // Set first so that a bare --soak has its count; a number that follows replaces it. A
            // count above 0 is also what marks the soak as asked for.
            o.soakGames = 200;
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                v = args[++i];
                if (!parseLong(v, o.soakGames) || o.soakGames < 1 || o.soakGames > 1000000)
                    return error = "--soak needs a number of games from 1, got '" + v + "'", std::nullopt;
            }
        } else if (a == "--difficulty") {
            // Both are recorded because they are tested apart: pilotOnly refuses the flag without
            // --autopilot, choice refuses it with --soak.
            pilotOnly = choice = a;
            if (!value(o.difficulty)) return std::nullopt;
            if (o.difficulty != "easy" && o.difficulty != "normal" && o.difficulty != "hard")
                return error = "--difficulty needs easy, normal or hard, got '" + o.difficulty + "'", std::nullopt;
        } else if (a == "--policy") {
            pilotOnly = choice = a;
            if (!value(o.policy)) return std::nullopt;
            if (o.policy != "escape" && o.policy != "reckless")
                return error = "--policy needs escape or reckless, got '" + o.policy + "'", std::nullopt;
        } else if (a == "--max-game-time") {
            pilotOnly = a;
            if (!value(v)) return std::nullopt;
            float s;
            if (!parseFloat(v, s) || s <= 0)
                return error = "--max-game-time needs seconds above 0, got '" + v + "'", std::nullopt;
            o.maxGameSeconds = s;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            notPilot = a;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            // value() accepts an empty argument, as a shell passes for "". In Options an empty
            // folder means the user's own data folder, so it is refused here rather than silently
            // read as the default.
            if (o.dataDir.empty()) return error = "--data-dir needs a folder, got an empty name", std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            notPilot = a;
            if (!parseLong(v, o.frames)) return error = "--frames needs a whole number of frames, got '" + v + "'", std::nullopt;
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!parseFloat(v, o.dt) || o.dt <= 0 || o.dt > 1)
                return error = "--dt needs seconds per frame above 0 and at most 1, got '" + v + "'", std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // Read as long long because the top seed, 4294967295, does not fit a 32-bit long;
            // after the range test the cast loses nothing.
            long long s;
            if (!parseLong(v, s) || s > 4294967295LL)
                return error = "--seed needs a number 0..4294967295, got '" + v + "'", std::nullopt;
            o.seed = static_cast<uint32_t>(s);
        } else if (a == "--screenshot" || a == "--record" || a == "--every" || a == "--size") {
            // The window's pictures.
            if (!value(v)) return std::nullopt;
            if (a == "--screenshot") {
                o.screenshot = v;
            } else if (a == "--record") {
                o.recordDir = v;
            } else if (a == "--every") {
                if (!parseFloat(v, o.recordEvery) || o.recordEvery < 0.05f || o.recordEvery > 3600)
                    return error = "--every needs seconds from 0.05 to 3600, got '" + v + "'", std::nullopt;
            } else {
                long w = 0, h = 0;
                // "1280x720" splits at index 4 into "1280" and "720". With either side missing, as
                // in "x720", parseLong gets an empty string and refuses it.
                size_t x = v.find('x');
                if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) || w < 64 ||
                    h < 64 || w > 7680 || h > 4320)
                    return error = "--size needs WIDTHxHEIGHT from 64x64 to 7680x4320, got '" + v + "'", std::nullopt;
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            }
            // Set for all four flags, so even --size alone is refused with --headless.
            pictures = a;
        } else {
            error = "unknown flag '" + a + "'";
            return std::nullopt;
        }
    }
    if (!pictures.empty() && o.headless)
        return error = pictures + " draws in a window; it does not go with --headless", std::nullopt;
    if (o.profile && (!o.headless || o.checkLevel || o.listComponents))
        return error = "--profile applies to a --headless run (the window's F3 view shows the same times)", std::nullopt;
    if (o.autopilot && notPilot == "--frames" && (!o.screenshot.empty() || !o.recordDir.empty())) notPilot.clear();
    if (o.autopilot && !notPilot.empty())
        return error = notPilot + " does not apply to --autopilot, which plays whole games from the start", std::nullopt;
    if (o.soakGames > 0) {
        // The soak plays its own session: its games, difficulties and scenes are its own.
        if (o.autopilot) return error = "--soak plays its games itself; it does not go with --autopilot", std::nullopt;
        if (!notPilot.empty()) return error = notPilot + " does not apply to --soak", std::nullopt;
        if (o.checkLevel || o.listComponents)
            return error = "--soak does not go with --check-level or --list-components", std::nullopt;
        // Only --difficulty and --policy are refused; --max-game-time sets pilotOnly but not
        // choice, and so stays usable as the soak's cap on each game.
        if (!choice.empty())
            return error = choice + " does not apply to --soak, which goes round the difficulties and plays to escape",
                   std::nullopt;
        if (!o.screenshot.empty()) return error = "--screenshot does not go with --soak (--record does)", std::nullopt;
        if (!o.dataDir.empty()) return error = "--soak plays on a temporary store; --data-dir does not apply", std::nullopt;
        // Returning here skips the pilotOnly test below, which would otherwise refuse
        // --max-game-time for want of --autopilot.
        return o;
    }
    if (!o.autopilot && !pilotOnly.empty()) return error = pilotOnly + " applies only with --autopilot", std::nullopt;
    return o;
}

}  // namespace app
