// The player's progress and settings on a real store file.
#include "state/Preferences.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "game_fixture.h"
#include "state/Data1.h"

namespace {

using PreferencesTest = GameFixture;

struct Property {
    const char* key;
    int defaultValue;
    std::function<int(const Preferences&)> read;
    std::function<void(Preferences&, int)> write;
};

// Every integer property, in the order Save writes the keys ("unlockedItems" is text).
const std::vector<Property>& integerProperties() {
    static const std::vector<Property> all{
        {"level", 1, &Preferences::Level, &Preferences::setLevel},
        {"levelUnlock", 1, &Preferences::LevelUnlock, &Preferences::setLevelUnlock},
        {"score", 0, &Preferences::Score, &Preferences::setScore},
        {"rateUs", 0, &Preferences::RateUs, &Preferences::setRateUs},
        {"control", 1, &Preferences::Control, &Preferences::setControl},
        {"coins", 0, &Preferences::Coins, &Preferences::setCoins},
        {"itemselected", 0, &Preferences::Itemselected, &Preferences::setItemselected},
        {"freeModeVideo", 0, &Preferences::FreeModeVideo, &Preferences::setFreeModeVideo},
        {"gamemode", 0, &Preferences::GameMode, &Preferences::setGameMode},
        {"1stPack", 0, &Preferences::FirstPack, &Preferences::setFirstPack},
        {"2ndPack", 0, &Preferences::SecondPack, &Preferences::setSecondPack},
        {"3rdPack", 0, &Preferences::ThirdPack, &Preferences::setThirdPack},
        {"days", 0, &Preferences::Days, &Preferences::setDays},
        {"leftdays", 0, &Preferences::CurrentDays, &Preferences::setCurrentDays},
    };
    return all;
}

TEST_F(PreferencesTest, FreshStoreGivesTheDefaults) {
    Preferences& prefs = Preferences::Instance();
    for (const Property& p : integerProperties()) EXPECT_EQ(p.read(prefs), p.defaultValue) << p.key;
    EXPECT_EQ(prefs.UnlockedItems(), "0");
    EXPECT_EQ(&Preferences::Instance(), &prefs);
}

TEST_F(PreferencesTest, EveryWriteCommitsAllFifteenKeys) {
    // One write per property: the fourteen integers, then the text.
    std::vector<std::function<void(Preferences&, int)>> writes;
    for (const Property& p : integerProperties()) writes.push_back(p.write);
    writes.push_back([](Preferences& prefs, int v) { prefs.setUnlockedItems("0," + std::to_string(v)); });

    int round = 0;
    for (const auto& write : writes) {
        ++round;
        Preferences& prefs = Preferences::Instance();
        // Raw values under every key, different from anything cached: the write must put
        // the cached value back under each of them, not only under its own key.
        for (const Property& p : integerProperties()) store().setInt(p.key, 1000 * round + 7);
        store().setString("unlockedItems", "raw " + std::to_string(round));
        write(prefs, 40 + round);
        auto file = committed();
        for (const Property& p : integerProperties())
            EXPECT_EQ(file->getInt(p.key, -999), p.read(prefs)) << "after write " << round << ": " << p.key;
        EXPECT_EQ(file->getString("unlockedItems", "absent"), prefs.UnlockedItems()) << "after write " << round;
    }
    // Each property holds what was written to it, so every cached value above was a real one.
    Preferences& prefs = Preferences::Instance();
    for (size_t i = 0; i < integerProperties().size(); ++i)
        EXPECT_EQ(integerProperties()[i].read(prefs), 41 + static_cast<int>(i)) << integerProperties()[i].key;
    EXPECT_EQ(prefs.UnlockedItems(), "0,55");
}

TEST_F(PreferencesTest, LoadsOnceFromTheStoreOfThatMoment) {
    store().setInt("level", 7);
    store().setInt("leftdays", 2);
    store().setString("unlockedItems", "0,3");
    Preferences& prefs = Preferences::Instance();
    EXPECT_EQ(prefs.Level(), 7);
    EXPECT_EQ(prefs.CurrentDays(), 2);
    EXPECT_EQ(prefs.Days(), 0);
    EXPECT_EQ(prefs.UnlockedItems(), "0,3");
    store().setInt("level", 9);  // not seen: the store is read only at creation
    EXPECT_EQ(Preferences::Instance().Level(), 7);
    runtime::resetGameStatics();  // a fresh start of the application
    EXPECT_EQ(Preferences::Instance().Level(), 9);
}

TEST_F(PreferencesTest, ValuesSurviveACrashOfTheGame) {
    Preferences::Instance().setCoins(-5);
    Preferences::Instance().setDays(2);
    store().setInt("score", 9);  // written straight into the store and never committed
    host().reopenStoreAfterCrash();
    runtime::resetGameStatics();  // the next run of the application
    EXPECT_EQ(Preferences::Instance().Coins(), -5);
    EXPECT_EQ(Preferences::Instance().Days(), 2);
    EXPECT_EQ(Preferences::Instance().Score(), 0);
}

TEST_F(PreferencesTest, ASaveOverwritesCoinsWrittenStraightIntoTheStore) {
    Preferences::Instance().setCoins(120);
    Data1::Instance().SetCoins(500);
    EXPECT_EQ(Data1::Instance().GetCoins(), 500);
    Preferences::Instance().setRateUs(1);
    EXPECT_EQ(store().getInt("coins"), 120);
    EXPECT_EQ(committed()->getInt("coins"), 120);
}

TEST_F(PreferencesTest, ResetDeletesEveryKeyAndReturnsToTheDefaults) {
    Preferences& prefs = Preferences::Instance();
    prefs.setLevel(5);
    prefs.setUnlockedItems("0,1");
    Data1::Instance().SetWatchVideo2(3);
    store().setInt("CanRate", 1);
    prefs.Reset();
    for (const Property& p : integerProperties()) EXPECT_EQ(p.read(prefs), p.defaultValue) << p.key;
    EXPECT_EQ(prefs.UnlockedItems(), "0");
    for (const char* key : {"level", "unlockedItems", "GetWatchVideo2", "CanRate"}) {
        EXPECT_FALSE(store().hasKey(key)) << key;
        EXPECT_FALSE(committed()->hasKey(key)) << key;
    }
}

TEST_F(PreferencesTest, UnlockedItemsMatchWholeFields) {
    struct Case {
        const char* list;
        int item;
        bool unlocked;
    };
    const Case cases[] = {
        {"0", 0, true},    {"0", 1, false},    {"0,13", 0, true}, {"0,13", 13, true},
        {"0,13", 1, false}, {"0,13", 3, false}, {"0,2", 1, false}, {"0,2", 2, true},
        {"", 0, false},    {"10", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Preferences::isItemUnlocked(c.list, c.item), c.unlocked) << c.list << " item " << c.item;
}

TEST_F(PreferencesTest, UnlockingAppendsACommaAndTheItem) {
    struct Case {
        const char* list;
        int item;
        const char* unlocked;
    };
    const Case cases[] = {
        {"0,2", 1, "0,2,1"}, {"0", 13, "0,13"}, {"", 4, ",4"}, {"0,2", 2, "0,2,2"}, {"0", 0, "0,0"},
    };
    Preferences& prefs = Preferences::Instance();
    for (const Case& c : cases) {
        prefs.setUnlockedItems(c.list);
        prefs.unlockItem(c.item);
        EXPECT_EQ(prefs.UnlockedItems(), c.unlocked) << c.list << " item " << c.item;
        EXPECT_EQ(committed()->getString("unlockedItems"), c.unlocked) << c.list << " item " << c.item;
        EXPECT_TRUE(prefs.isItemUnlocked(c.item)) << c.list << " item " << c.item;
    }
}

TEST_F(PreferencesTest, InternetConnectivityFollowsReachability) {
    struct Case {
        engine::Reachability reach;
        bool connected;
    };
    for (Case c : {Case{engine::Reachability::NotReachable, false}, Case{engine::Reachability::ViaCarrierData, true},
                   Case{engine::Reachability::ViaLocalAreaNetwork, true}}) {
        host().context().app.setReachability(c.reach);
        EXPECT_EQ(Preferences::Instance().CheckInternetConnectivity(), c.connected);
    }
}

}  // namespace
