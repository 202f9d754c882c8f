// Further player records, read and written straight in the persistent store: the video
// store's four watch counters, and the character, gun, ammunition, item, first-run and
// tutorial records. It keeps no copy in memory and never commits: a value written here is
// visible at once and becomes durable with the next commit (such as the next save of
// Preferences).
//
// "coins" is the same key as Preferences' Coins, whose next save writes its cached
// balance back; change coins through Preferences and read them here.
//
// The list under "PurchasedItem" is stored as decimal integers joined by commas ("4,7"),
// the empty list as "". A stored text that does not parse reads as the empty list.
#pragma once

#include <string>
#include <vector>

class Data1 {
public:
    static Data1& Instance();

    int GetCoins() const;
    void SetCoins(int coins);
    int GetPlayer() const;
    void SetPlayer(int playerIndex);
    int GetGuns() const;  // -1: none
    void SetGuns(int GunIndex);
    int GetPurchasedPlayer() const;
    void SetPurchasedPlayer(int itemId);
    std::vector<int> GetPurchaseItemList() const;
    void SetPurchasedItemList(const std::vector<int>& items);
    int getAmmo() const;
    void SetAmmo(int ammo);
    int GetWatchVideo1() const;
    void SetWatchVideo1(int value);
    int GetWatchVideo2() const;
    void SetWatchVideo2(int value);
    int GetWatchVideo3() const;
    void SetWatchVideo3(int value);
    int GetWatchVideo4() const;
    void SetWatchVideo4(int value);
    int GetFirestTimeRun() const;
    void SetFirstTimeRun(int value);
    int GetToutial() const;
    void SetToutial(int num);

    // Deletes "coins", "Guns", "PurchasedItem" and "Ammo", in this order.
    void DeleteData();

    // The list encoding of "PurchasedItem".
    static std::string encodeList(const std::vector<int>& items);
    // The list a text holds; the empty list for "" and for text that does not parse.
    static std::vector<int> decodeList(const std::string& text);

private:
    Data1() = default;
    static Data1 instance;
};
