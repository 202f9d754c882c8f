// The level-complete panel's line: play time over every day of the game (pauses not
// counted), the days used and the coins won, written when the panel shows.
#include <gtest/gtest.h>

#include "engine/time.h"
#include "menus/LevelSummary.h"
#include "state/Preferences.h"
#include "tests/runtime/ui/ui_fixture.h"

TEST(LevelSummaryLine, ReadsAsAPlayerWouldSayIt) {
    struct Case {
        float seconds;
        int days, coins;
        const char* line;
    } cases[] = {
        {0, 1, 0, "Time 0:00   Days used 1   Coins +0"},
        {245.4f, 2, 150, "Time 4:05   Days used 2   Coins +150"},
        {3600, 5, -20, "Time 60:00   Days used 5   Coins -20"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelSummary::describe(c.seconds, c.days, c.coins), c.line);
}

class LevelSummaryPanel : public UiTest {};

TEST_F(LevelSummaryPanel, CountsPlayOverTheDaysAndWritesTheLineWhenThePanelShows) {
    Preferences::Instance().setCurrentDays(0);
    Preferences::Instance().setCoins(100);
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    for (int i = 0; i < 120; ++i) frame();  // two seconds of the first day
    context().time.setTimeScale(0);
    for (int i = 0; i < 300; ++i) frame();  // paused: not counted
    context().time.setTimeScale(1);
    Preferences::Instance().setCurrentDays(1);  // the next day loads the scene anew
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    for (int i = 0; i < 60; ++i) frame();
    Preferences::Instance().setCoins(250);
    object("Canvas/LevelComplete").setActive(true);
    frame();
    EXPECT_EQ(object("Canvas/LevelComplete/Summary").getComponent<engine::Label>()->text, "Time 0:03   Days used 2   Coins +150");
}
