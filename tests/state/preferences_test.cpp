// The player's progress and settings on a real store file.
#include "state/Preferences.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/application.h"
#include "game_fixture.h"
#include "state/Data1.h"
#include "tests/runtime/store/store_files.h"

namespace {

using PreferencesTest = GameFixture;

// One line of Preferences' key table as the tests read it: the key, whether it holds text,
// and its value when absent and the value an instance caches for it, both as text.
struct Row {
    std::string key;
    bool text;
    std::string absent;
    std::string cached;
};

std::string asText(int value) { return std::to_string(value); }
std::string asText(const std::string& value) { return value; }

std::vector<Row> keyTable(const Preferences& prefs) {
    std::vector<Row> rows;
    Preferences::forEachKey(prefs, [&](const char* key, const auto& field, auto absent) {
        rows.push_back({key, std::is_same_v<std::decay_t<decltype(field)>, std::string>, asText(absent), asText(field)});
    });
    return rows;
}

// Puts a value made from `n` straight into the store under the row's key, of the row's kind.
std::string putRaw(engine::PersistentStore& store, const Row& row, int n) {
    if (row.text)
        store.setString(row.key, "raw " + std::to_string(n));
    else
        store.setInt(row.key, n);
    return row.text ? "raw " + std::to_string(n) : asText(n);
}

// What a store holds under the row's key, as text ("absent" when nothing of its kind).
std::string stored(const engine::PersistentStore& store, const Row& row) {
    if (row.text) return store.getString(row.key, "absent");
    return store.hasKey(row.key) ? asText(store.getInt(row.key, -999)) : "absent";
}

// The public reader and writer of every property, in the order of the key table. A write
// stores a value made from `n` and returns it as text.
struct Accessor {
    std::function<std::string(const Preferences&)> read;
    std::function<std::string(Preferences&, int n)> write;
};

template <int (Preferences::*Get)() const, void (Preferences::*Set)(int)>
Accessor integer() {
    return {[](const Preferences& p) { return asText((p.*Get)()); },
            [](Preferences& p, int n) {
                (p.*Set)(n);
                return asText(n);
            }};
}

const std::vector<Accessor>& accessors() {
    static const std::vector<Accessor> all{
        integer<&Preferences::Level, &Preferences::setLevel>(),
        integer<&Preferences::LevelUnlock, &Preferences::setLevelUnlock>(),
        integer<&Preferences::Score, &Preferences::setScore>(),
        integer<&Preferences::RateUs, &Preferences::setRateUs>(),
        integer<&Preferences::Control, &Preferences::setControl>(),
        integer<&Preferences::Coins, &Preferences::setCoins>(),
        {[](const Preferences& p) { return p.UnlockedItems(); },
         [](Preferences& p, int n) {
             p.setUnlockedItems("0," + std::to_string(n));
             return "0," + std::to_string(n);
         }},
        integer<&Preferences::Itemselected, &Preferences::setItemselected>(),
        integer<&Preferences::FreeModeVideo, &Preferences::setFreeModeVideo>(),
        integer<&Preferences::GameMode, &Preferences::setGameMode>(),
        integer<&Preferences::FirstPack, &Preferences::setFirstPack>(),
        integer<&Preferences::SecondPack, &Preferences::setSecondPack>(),
        integer<&Preferences::ThirdPack, &Preferences::setThirdPack>(),
        integer<&Preferences::Days, &Preferences::setDays>(),
        integer<&Preferences::CurrentDays, &Preferences::setCurrentDays>(),
    };
    return all;
}

// The keys and values when absent that players' saved files rely on.
TEST_F(PreferencesTest, TheKeyTableKeepsTheStoredKeys) {
    std::string written;
    for (const Row& row : keyTable(Preferences::Instance()))
        written += row.key + (row.text ? " \"" + row.absent + "\"" : " " + row.absent) + ", ";
    EXPECT_EQ(written,
              "level 1, levelUnlock 1, score 0, rateUs 0, control 1, coins 0, unlockedItems \"0\", itemselected 0, "
              "freeModeVideo 0, gamemode 0, 1stPack 0, 2ndPack 0, 3rdPack 0, days 0, leftdays 0, ");
}

TEST_F(PreferencesTest, FreshStoreGivesTheDefaults) {
    Preferences& prefs = Preferences::Instance();
    const std::vector<Row> rows = keyTable(prefs);
    ASSERT_EQ(rows.size(), accessors().size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cached, rows[i].absent) << rows[i].key;
        EXPECT_EQ(accessors()[i].read(prefs), rows[i].absent) << rows[i].key;
    }
    EXPECT_EQ(&Preferences::Instance(), &prefs);
}

TEST_F(PreferencesTest, EveryWriteCommitsAllFifteenKeys) {
    ASSERT_EQ(keyTable(Preferences::Instance()).size(), 15u);
    ASSERT_EQ(accessors().size(), 15u);
    std::vector<std::string> written;
    for (size_t i = 0; i < accessors().size(); ++i) {
        const int round = static_cast<int>(i) + 1;
        Preferences& prefs = Preferences::Instance();
        // Raw values under every key, different from anything cached: the write must put
        // the cached value back under each of them, not only under its own key.
        for (const Row& row : keyTable(prefs)) putRaw(store(), row, 1000 * round + 7);
        written.push_back(accessors()[i].write(prefs, 40 + round));
        auto file = committed();
        for (const Row& row : keyTable(prefs))
            EXPECT_EQ(stored(*file, row), row.cached) << "after write " << round << ": " << row.key;
    }
    // Each property holds what was written to it, in the field of its own key, so every
    // cached value above was a real one.
    Preferences& prefs = Preferences::Instance();
    const std::vector<Row> rows = keyTable(prefs);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cached, written[i]) << rows[i].key;
        EXPECT_EQ(accessors()[i].read(prefs), written[i]) << rows[i].key;
    }
}

TEST_F(PreferencesTest, EveryKeyRoundTripsThroughTheStoreFile) {
    // A value of its own under every key, committed to the file by an earlier run.
    std::vector<std::string> put;
    for (const Row& row : keyTable(Preferences::Instance()))
        put.push_back(putRaw(store(), row, 100 + static_cast<int>(put.size())));
    ASSERT_TRUE(store().save());
    runtime::resetGameStatics();
    startHost();  // the next run of the application, on the same file

    Preferences& prefs = Preferences::Instance();
    std::vector<Row> rows = keyTable(prefs);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cached, put[i]) << rows[i].key;
        EXPECT_EQ(accessors()[i].read(prefs), put[i]) << rows[i].key;
    }
    prefs.Save();  // each value goes back under the key it came from
    auto file = committed();
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(stored(*file, rows[i]), put[i]) << rows[i].key;
}

TEST_F(PreferencesTest, AMissingOrBadRowGivesThatKeysDefault) {
    struct Case {
        const char* name;
        const char* sql;  // run on every row of the key table
    };
    const Case cases[] = {
        {"missing", "DELETE FROM kv"},
        {"unknown kind", "UPDATE kv SET kind = 7"},
        {"no value", "UPDATE kv SET ivalue = NULL, tvalue = NULL"},
        {"the other kind", "UPDATE kv SET kind = 1 - kind, ivalue = 5, tvalue = 'x'"},
    };
    const std::string file = dataDir() + "/" + runtime::SqliteStore::kFileName;
    const std::vector<Row> table = keyTable(Preferences::Instance());
    for (const Case& c : cases) {
        // Every key holds a value of its own, committed.
        int n = 200;
        for (const Row& row : table) putRaw(store(), row, n++);
        ASSERT_TRUE(store().save());
        host_.reset();
        for (const Row& row : table) storetest::execSql(file, std::string(c.sql) + " WHERE key = '" + row.key + "'");
        runtime::resetGameStatics();
        startHost();
        for (const Row& row : keyTable(Preferences::Instance())) EXPECT_EQ(row.cached, row.absent) << c.name << ": " << row.key;
    }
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
    for (const Row& row : keyTable(prefs)) EXPECT_EQ(row.cached, row.absent) << row.key;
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
        {"0", 0, true},     {"0", 1, false},   {"0,13", 0, true}, {"0,13", 13, true}, {"0,13", 1, false},
        {"0,13", 3, false}, {"0,2", 1, false}, {"0,2", 2, true},  {"", 0, false},     {"10", 1, false},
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
