/*
 * Adds up play time while the summary label is hidden and writes one result line when it appears.
 * The statics carry the totals across scene loads, and start resets them on the first day. shown_
 * limits the writing to once per showing and is cleared when the label hides.
 */
#include "menus/LevelSummary.h"

#include <cmath>

#include "engine/format.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "state/Preferences.h"

float LevelSummary::playSeconds = 0;
int LevelSummary::coinsAtStart = 0;

void LevelSummary::start() {
    const Preferences& prefs = Preferences::Instance();
    if (prefs.CurrentDays() <= 0) {  // a new game's first day
        playSeconds = 0;
        coinsAtStart = prefs.Coins();
    }
}

void LevelSummary::update() {
    bool showing = summary && summary->sceneObject().activeInHierarchy();
    if (!showing) {
        shown_ = false;
        playSeconds += time().deltaTime();  // stands still while paused
        return;
    }
    if (shown_) return;
    shown_ = true;
    const Preferences& prefs = Preferences::Instance();
    // CurrentDays starts at 0, so the first day reads as 1.
    summary->text = describe(playSeconds, prefs.CurrentDays() + 1, prefs.Coins() - coinsAtStart);
}

std::string LevelSummary::describe(float seconds, int daysUsed, int coinsWon) {
    // Rounding comes before the split into minutes, so 59.6 seconds reads 1:00 and not 0:60.
    // Negative time counts as 0.
    int whole = static_cast<int>(std::lround(std::max(0.0f, seconds)));
    std::string s = engine::toText(whole % 60);
    if (s.size() < 2) s = "0" + s;
    return "Time " + engine::toText(whole / 60) + ":" + s + "   Days used " + engine::toText(daysUsed) + "   Coins " +
           (coinsWon >= 0 ? "+" : "") + engine::toText(coinsWon);
}

VORMEL_REGISTER(LevelSummary) {
    type.field("summary", &LevelSummary::summary);
    type.staticField("playSeconds", &LevelSummary::playSeconds);
    type.staticField("coinsAtStart", &LevelSummary::coinsAtStart);
}
