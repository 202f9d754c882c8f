// Printing the story.
#include "app/autopilot_story.h"

#include "engine/format.h"

namespace app {

// Padding the time to seven characters keeps the texts in one column; a longer time pushes its
// text to the right.
void Story::tell(double gameTime, const std::string& text) {
    if (quiet_ || !out_) return;
    std::string t = engine::formatF1(static_cast<float>(gameTime));
    std::fprintf(out_, "%7s s  %s\n", t.c_str(), text.c_str());
}

std::string Story::resultLine(bool escaped, int daysUsed, double gameTime) {
    return "RESULT escaped=" + std::to_string(escaped ? 1 : 0) + " days_used=" + std::to_string(daysUsed) +
           " game_time=" + engine::formatF1(static_cast<float>(gameTime));
}

void Story::result(bool escaped, int daysUsed, double gameTime) {
    // Quiet mode is not tested here, so the closing line is printed even when tell() is silenced.
    if (!out_) return;
    std::fprintf(out_, "%s\n", resultLine(escaped, daysUsed, gameTime).c_str());
    std::fflush(out_);
}

}  // namespace app
