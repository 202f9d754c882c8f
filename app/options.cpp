// Strict flag parsing: every flag known, every value checked, one-line errors.
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {
bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || v < 0) return false;
    out = v;
    return true;
}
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

const char* usage() {
    return "usage: vormel [--headless] [--scene NAME] [--frames N] [--dt SECONDS] [--seed N] [--data-dir DIR]\n"
           "              [--content DIR] [--offline] [--check-level [SCENE]] [--list-components [TYPE]]\n"
           "              [--autopilot [--difficulty easy|normal|hard] [--policy escape|reckless] [--max-game-time S]]";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-level") {
            o.checkLevel = true;
            o.checkScene = "GamePlay";
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.checkScene = args[++i];
        } else if (a == "--list-components") {
            o.listComponents = true;
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.listType = args[++i];
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--difficulty") {
            if (!value(o.difficulty)) return std::nullopt;
            if (o.difficulty != "easy" && o.difficulty != "normal" && o.difficulty != "hard")
                return error = "--difficulty needs easy, normal or hard, got '" + o.difficulty + "'", std::nullopt;
        } else if (a == "--policy") {
            if (!value(o.policy)) return std::nullopt;
            if (o.policy != "escape" && o.policy != "reckless")
                return error = "--policy needs escape or reckless, got '" + o.policy + "'", std::nullopt;
        } else if (a == "--max-game-time") {
            if (!value(v)) return std::nullopt;
            float s;
            if (!parseFloat(v, s) || s <= 0) return error = "--max-game-time needs seconds above 0, got '" + v + "'", std::nullopt;
            o.maxGameSeconds = s;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseLong(v, o.frames)) return error = "--frames needs a whole number of frames, got '" + v + "'", std::nullopt;
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!parseFloat(v, o.dt) || o.dt <= 0 || o.dt > 1)
                return error = "--dt needs seconds per frame above 0 and at most 1, got '" + v + "'", std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            long s;
            if (!parseLong(v, s) || s > 4294967295L) return error = "--seed needs a number 0..4294967295, got '" + v + "'", std::nullopt;
            o.seed = static_cast<uint32_t>(s);
        } else {
            error = "unknown flag '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
