// The menu screens' click sound: each screen that clicks adds its own audio source at
// start and plays the click clip on its buttons; the game-mode screen stays silent.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio_source.h"
#include "menus/ItemSelectionMain.h"
#include "menus/LevelSelection.h"
#include "menus/MainMenuScript.h"
#include "state/Preferences.h"
#include "tests/runtime/ui/ui_fixture.h"

namespace {

// Runs the real menu scene and presses its buttons through the pointer, so the sound is tested
// along the same path a player's tap takes.
class ClickSound : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
        // The screens add their audio sources when they start, so a frame has to pass before one
        // can be looked up.
        frame();
    }
    void tap(const std::string& path) {
        engine::Vec2 at = centre(path);
        pointer(engine::PointerPhase::Down, at);
        pointer(engine::PointerPhase::Up, at);
        frame();
    }
    // False both for a silent source and for no source at all; where the difference counts, the
    // test checks the component itself.
    bool playing(const std::string& path) {
        auto* source = object(path).getComponent<engine::AudioSource>();
        return source && source->isPlaying();
    }
};

TEST_F(ClickSound, EachScreenClicksOnItsOwnSource) {
    // The script's source must be the one on its own object, not one borrowed from another screen.
    EXPECT_EQ(object("MenuScripts").getComponent<MainMenuScript>()->srcBtnClick,
              object("MenuScripts").getComponent<engine::AudioSource>());
    EXPECT_FALSE(playing("MenuScripts"));
    tap("Canvas/MainMenu/BtnPlay");
    EXPECT_TRUE(playing("MenuScripts"));
    EXPECT_EQ(object("MenuScripts").getComponent<engine::AudioSource>()->clip.name, "click");

    frame();
    tap("Canvas/GameType/BtnHard");
    // Checked for a null source, because a mere "not playing" would also hold for a source that
    // had been added and not used.
    EXPECT_EQ(object("Canvas/GameType").getComponent<engine::AudioSource>(), nullptr) << "the game-mode screen is silent";
    tap("Canvas/GameType/BtnChallengeMode");
    frame();
    EXPECT_FALSE(playing("Canvas/LevelSelection"));
    tap("Canvas/LevelSelection/Levels/Level1/Play");
    EXPECT_TRUE(playing("Canvas/LevelSelection"));

    // Switches screens by hand, which leaves the item screen's source untouched until its own
    // button is tapped.
    object("Canvas/LevelSelection").setActive(false);
    object("Canvas/ItemSelection").setActive(true);
    // The item screen becomes active here, and this frame lets it start and add its source.
    frame();
    EXPECT_FALSE(playing("Canvas/ItemSelection"));
    tap("Canvas/ItemSelection/BtnNext");
    EXPECT_TRUE(playing("Canvas/ItemSelection"));
}

// Lists that lack the item on display (an empty list, fewer prices than items): each
// press writes one error line, skips only the step that would read past the list, and
// still clicks; the unlock still shows the balance and spends nothing.
TEST_F(ClickSound, ItemSelectionStillClicksWhenAListLacksTheItem) {
    object("Canvas/MainMenu").setActive(false);
    object("Canvas/ItemSelection").setActive(true);
    frame();
    auto& items = *object("Canvas/ItemSelection").getComponent<ItemSelectionMain>();
    // 1250 would cover any price in the full list of 0, 400 and 1200, so an unspent balance below
    // is not due to a lack of coins.
    Preferences::Instance().setCoins(1250);
    // A copy taken before the cases overwrite the list, needed to put the real items back for the
    // rows that lack only prices.
    std::vector<engine::SceneObject*> allItems = items.ItemsList;
    // press is a pointer to the handler under test, and shown and shownAfter are the index on
    // display before and after it. With one price, btnNext still moves from 0 to 1 and skips only
    // the price step; with no items the index stays at 0.
    struct Case {
        std::vector<engine::SceneObject*> itemsList;
        std::vector<int> prices;
        int shown;
        void (ItemSelectionMain::*press)();
        const char* error;
        int shownAfter;
    } cases[] = {
        {{},
         {0, 400, 1200},
         0,
         &ItemSelectionMain::btnNext,
         "ItemSelectionMain.btnNext: no entry 0 in ItemsList, which has 0",
         0},
        {{},
         {0, 400, 1200},
         0,
         &ItemSelectionMain::btnPrev,
         "ItemSelectionMain.btnPrev: no entry 0 in ItemsList, which has 0",
         0},
        {allItems, {0}, 0, &ItemSelectionMain::btnNext, "ItemSelectionMain.btnNext: no entry 1 in PricesList, which has 1", 1},
        {allItems,
         {0},
         1,
         &ItemSelectionMain::BtnUnLock,
         "ItemSelectionMain.BtnUnLock: no entry 1 in PricesList, which has 1",
         1},
    };
    for (const Case& c : cases) {
        items.ItemsList = c.itemsList;
        items.PricesList = c.prices;
        items.i = c.shown;
        // Silences the click of the case before, so a playing source proves that this very press
        // made the sound.
        items.srcBtnClick->Stop();
        // Emptied for each case, so the balance checked after the loop must have been written by
        // the last one, the unlock.
        items.TotalCoins->text.clear();
        size_t before = gameLog().lines().size();
        (items.*c.press)();
        std::vector<std::string> errors;
        const auto& log = gameLog().lines();
        // Looks only at lines added since the press; comparing the whole list then demands exactly
        // one error with exactly this text.
        for (size_t k = before; k < log.size(); ++k)
            if (log[k].level == engine::LogLevel::Error) errors.push_back(log[k].text);
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        EXPECT_EQ(items.i, c.shownAfter) << c.error;
        EXPECT_TRUE(items.srcBtnClick->isPlaying()) << c.error;
    }
    EXPECT_EQ(items.TotalCoins->text, "$ 1250") << "the unlock shows the balance";
    EXPECT_EQ(Preferences::Instance().Coins(), 1250);
    // Item 1 was on display for the unlock, so a list still holding just "0" shows that it was not
    // unlocked without a price.
    EXPECT_EQ(Preferences::Instance().UnlockedItems(), "0");
    EXPECT_TRUE(object("Canvas/ItemSelection/BtnUnlock").activeSelf()) << "item 1 stays locked";
}

}  // namespace
