// The story of an autopilot game: one line per event, each with the game time, and the
// closing RESULT line.
#pragma once

#include <cstdio>
#include <string>

namespace app {

class Story {
public:
    explicit Story(std::FILE* out) : out_(out) {}
    // "  12.3 s  text" (game time in seconds, one decimal).
    void tell(double gameTime, const std::string& text);
    // "RESULT escaped=0|1 days_used=K game_time=T".
    void result(bool escaped, int daysUsed, double gameTime);
    static std::string resultLine(bool escaped, int daysUsed, double gameTime);
    void setQuiet(bool quiet) { quiet_ = quiet; }

private:
    std::FILE* out_;
    bool quiet_ = false;
};

}  // namespace app
