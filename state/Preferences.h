// The player's progress and settings: one in-memory copy for the whole run, shared by
// every scene.
//
// How to use it (the one form used throughout the game):
//
//   Preferences& prefs = Preferences::Instance();   // created and loaded on first use
//   int coins = prefs.Coins();                      // read a property
//   prefs.setCoins(coins - price);                  // write it: all fifteen keys are
//                                                   // written and the store committed
//   prefs.change([&] { prefs.setCoins(c); prefs.setFirstPack(0); });  // both in one commit
//
// Every property has a reader named after it (`Level()`, `Coins()`, `UnlockedItems()`)
// and a writer `set` + its name (`setLevel(int)`, `setUnlockedItems(text)`). An increment
// is a read followed by a write. There is no dirty tracking and no deferred save.
//
// The store is read only when the instance is created and by Reset(). A value written
// straight into the store under one of these keys (Data1's coins) is overwritten by the
// next save with the cached value.
//
// The keys, their fields and their values when absent are the table of forEachKey, at the
// end of this file: the order of its lines is the order Load reads and Save writes them.
// "days" holds Days (days left after the current one); "leftdays" holds CurrentDays (the
// index of the current day).
//
// The unlocked-items list is decimal item indices joined by single commas ("0,13");
// item i is unlocked when some field equals the text of i exactly.
//
// Main thread only. A run of the scenario runner or a test that resets the game statics
// starts with no instance, as a fresh start of the application does.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

class Preferences {
public:
    // The single instance, created and loaded on first access.
    static Preferences& Instance();

    int Level() const { return _levelSelected; }
    void setLevel(int value);
    int LevelUnlock() const { return _levelUnlock; }
    void setLevelUnlock(int value);
    int Score() const { return _score; }
    void setScore(int value);
    int Coins() const { return _coins; }
    void setCoins(int value);
    int RateUs() const { return _rateUs; }
    void setRateUs(int value);
    const std::string& UnlockedItems() const { return _unlockedItems; }
    void setUnlockedItems(const std::string& value);
    int Itemselected() const { return _itemselected; }
    void setItemselected(int value);
    int FreeModeVideo() const { return _freeModeVideo; }
    void setFreeModeVideo(int value);
    int GameMode() const { return _gamemode; }
    void setGameMode(int value);
    int Days() const { return _days; }
    void setDays(int value);
    int CurrentDays() const { return _currentDays; }
    void setCurrentDays(int value);
    int FirstPack() const { return _1stPack; }
    void setFirstPack(int value);
    int SecondPack() const { return _2ndPack; }
    void setSecondPack(int value);
    int ThirdPack() const { return _3rdPack; }
    void setThirdPack(int value);
    int Control() const { return _control; }
    void setControl(int value);

    // Reads every key into its field, in table order, with the defaults when absent.
    void Load();
    // Writes every field to its key, in table order, then commits the store.
    void Save();
    // Deletes every key of the store (every owner's), commits, and loads the defaults.
    void Reset();
    // True when the network is reachable, through carrier data or a local network.
    bool CheckInternetConnectivity() const;

    // The unlocked-items list.
    bool isItemUnlocked(int item) const { return isItemUnlocked(_unlockedItems, item); }
    // Appends "," and the item's decimal text to the list, whatever the list holds, and
    // saves. Item selection unlocks only items it found locked, so no index comes twice.
    void unlockItem(int item);
    // Runs `writes` (any of the writers above, and writes of other store keys) and saves
    // once, at the end, when a writer above ran: a change of several values reaches the
    // store in one commit, so that no crash can keep part of it (coins spent and the item
    // still locked, a pack's count at its target and its coins unpaid). Changes may nest;
    // the outermost saves.
    template <class Writes>
    void change(Writes&& writes) {
        ++_changing;
        writes();
        if (--_changing == 0 && _changed) {
            _changed = false;
            Save();
        }
    }
    // A purchase: `price` coins spent and the item unlocked, in one change.
    void buyItem(int item, int price);
    // The same rules on a list text.
    static bool isItemUnlocked(const std::string& list, int item);
    static std::string withItemUnlocked(const std::string& list, int item);

    // Forgets the instance (a fresh start of the application; run by the statics reset).
    static void resetInstance();

    // Calls visit(key, field, valueWhenAbsent) for every stored key, in the order of the
    // table: `field` is an int or a std::string of `prefs` (const when `prefs` is), the
    // value when absent an int or a const char*.
    template <class Prefs, class Visit>
    static void forEachKey(Prefs& prefs, Visit&& visit);

private:
    Preferences();
    void write(int& field, int value);

    static std::unique_ptr<Preferences> _instance;
    int _changing = 0;      // change() calls under way: writes wait for the outermost to save
    bool _changed = false;  // a writer ran during them

    // Given their values when absent by the constructor, from the key table.
    int _levelSelected;
    int _levelUnlock;
    int _score;
    int _coins;
    int _rateUs;
    std::string _unlockedItems;
    int _itemselected;
    int _freeModeVideo;
    int _gamemode;
    int _days;
    int _currentDays;
    int _1stPack;
    int _2ndPack;
    int _3rdPack;
    int _control;
};

// The key table: the stored key of every property, its field, and its value when absent.
// Players' saved files hold these keys: never rename one nor change its value when absent.
template <class Prefs, class Visit>
void Preferences::forEachKey(Prefs& prefs, Visit&& visit) {
    static_assert(std::is_same_v<std::remove_const_t<Prefs>, Preferences>);
    visit("level", prefs._levelSelected, 1);
    visit("levelUnlock", prefs._levelUnlock, 1);
    visit("score", prefs._score, 0);
    visit("rateUs", prefs._rateUs, 0);
    visit("control", prefs._control, 1);
    visit("coins", prefs._coins, 0);
    visit("unlockedItems", prefs._unlockedItems, "0");
    visit("itemselected", prefs._itemselected, 0);
    visit("freeModeVideo", prefs._freeModeVideo, 0);
    visit("gamemode", prefs._gamemode, 0);
    visit("1stPack", prefs._1stPack, 0);
    visit("2ndPack", prefs._2ndPack, 0);
    visit("3rdPack", prefs._3rdPack, 0);
    visit("days", prefs._days, 0);
    visit("leftdays", prefs._currentDays, 0);
}
