// The player's progress and settings: one in-memory copy for the whole run, shared by
// every scene.
//
// How to use it (the one form used throughout the game):
//
//   Preferences& prefs = Preferences::Instance();   // created and loaded on first use
//   int coins = prefs.Coins();                      // read a property
//   prefs.setCoins(coins - price);                  // write it: all fifteen keys are
//                                                   // written and the store committed
//
// Every property has a reader named after it (`Level()`, `Coins()`, `UnlockedItems()`)
// and a writer `set` + its name (`setLevel(int)`, `setUnlockedItems(text)`). An increment
// is a read followed by a write. There is no dirty tracking and no deferred save.
//
// The store is read only when the instance is created and by Reset(). A value written
// straight into the store under one of these keys (Data1's coins) is overwritten by the
// next save with the cached value.
//
// Keys, in the order Load reads and Save writes them (default when absent):
//   "level" 1, "levelUnlock" 1, "score" 0, "rateUs" 0, "control" 1, "coins" 0,
//   "unlockedItems" "0" (text), "itemselected" 0, "freeModeVideo" 0, "gamemode" 0,
//   "1stPack" 0, "2ndPack" 0, "3rdPack" 0, "days" 0, "leftdays" 0.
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
    // The same rules on a list text.
    static bool isItemUnlocked(const std::string& list, int item);
    static std::string withItemUnlocked(const std::string& list, int item);

    // Forgets the instance (a fresh start of the application; run by the statics reset).
    static void resetInstance();

private:
    Preferences() = default;
    void write(int& field, int value);

    static std::unique_ptr<Preferences> _instance;

    int _levelSelected = 1;
    int _levelUnlock = 1;
    int _score = 0;
    int _coins = 0;
    int _rateUs = 0;
    std::string _unlockedItems = "0";
    int _itemselected = 0;
    int _freeModeVideo = 0;
    int _gamemode = 0;
    int _days = 0;
    int _currentDays = 0;
    int _1stPack = 0;
    int _2ndPack = 0;
    int _3rdPack = 0;
    int _control = 1;
};
