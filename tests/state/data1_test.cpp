// The further player records, straight in a real store file.
#include "state/Data1.h"

#include <string>
#include <vector>

#include "game_fixture.h"
#include "state/Preferences.h"

namespace {

using Data1Test = GameFixture;

// Guns is the odd one out: its absent value is -1, while the numbers in the loop start at 0 and
// the item list starts empty.
TEST_F(Data1Test, FreshStoreGivesTheDefaults) {
    Data1& d = Data1::Instance();
    EXPECT_EQ(d.GetGuns(), -1);
    for (int v : {d.GetCoins(), d.GetPlayer(), d.GetPurchasedPlayer(), d.getAmmo(), d.GetWatchVideo1(), d.GetWatchVideo2(),
                  d.GetWatchVideo3(), d.GetWatchVideo4(), d.GetFirestTimeRun(), d.GetToutial()})
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(d.GetPurchaseItemList().empty());
}

TEST_F(Data1Test, WritesAreSeenAtOnceAndCommittedOnlyByTheNextSave) {
    Data1& d = Data1::Instance();
    d.SetWatchVideo1(2);
    d.SetPurchasedPlayer(6);
    d.SetToutial(1);
    EXPECT_EQ(d.GetWatchVideo1(), 2);
    // The purchased player sits under "purchaseItem", a different key from "PurchasedItem", which
    // holds the item list as text.
    EXPECT_EQ(store().getInt("purchaseItem"), 6);
    // committed() opens a second store on the same file, so a value still pending in the game's
    // own store is missing there.
    EXPECT_FALSE(committed()->hasKey("GetWatchVideo1"));
    // A Preferences setter commits the whole store, so the pending Data1 values reach the file
    // with the score.
    Preferences::Instance().setScore(1);
    auto file = committed();
    EXPECT_EQ(file->getInt("GetWatchVideo1"), 2);
    EXPECT_EQ(file->getInt("Toturial"), 1);
}

// Each value set here differs from its default, so a reset and a kept value can't be confused.
TEST_F(Data1Test, DeleteDataKeepsTheWatchCountersAndRecords) {
    Data1& d = Data1::Instance();
    d.SetCoins(50);
    d.SetGuns(2);
    d.SetAmmo(9);
    d.SetPurchasedItemList({1, 2});
    d.SetWatchVideo2(3);
    d.SetPlayer(1);
    d.DeleteData();
    EXPECT_EQ(d.GetCoins(), 0);
    EXPECT_EQ(d.GetGuns(), -1);
    EXPECT_EQ(d.getAmmo(), 0);
    EXPECT_TRUE(d.GetPurchaseItemList().empty());
    EXPECT_EQ(d.GetWatchVideo2(), 3);
    EXPECT_EQ(d.GetPlayer(), 1);
}

TEST_F(Data1Test, PurchasedItemListRoundTripsEntriesAndOrder) {
    // Covers the empty list, both orders of a pair, a repeat and both ends of the int range;
    // sorting or dropping duplicates would fail.
    const std::vector<std::vector<int>> lists{{}, {4, 7}, {7, 4}, {0}, {-1, 0, 2147483647, -2147483647 - 1}, {3, 3}};
    for (const auto& list : lists) {
        Data1::Instance().SetPurchasedItemList(list);
        EXPECT_EQ(Data1::Instance().GetPurchaseItemList(), list) << store().getString("PurchasedItem");
    }
    Data1::Instance().SetPurchasedItemList({4, 7});
    host().reopenStore();
    EXPECT_EQ(Data1::Instance().GetPurchaseItemList(), (std::vector<int>{4, 7}));
}

TEST_F(Data1Test, StoredTextThatDoesNotParseReadsAsTheEmptyList) {
    // One bad field voids the whole list: "4,x" gives no items rather than {4}, and 99999999999 is
    // too large for an int.
    for (const char* bad : {"abc", "1,,2", "1,", ",", "1;2", "99999999999", "4,x"}) {
        store().setString("PurchasedItem", bad);
        EXPECT_TRUE(Data1::Instance().GetPurchaseItemList().empty()) << bad;
    }
    store().setInt("PurchasedItem", 5);  // an integer where a text belongs
    EXPECT_TRUE(Data1::Instance().GetPurchaseItemList().empty());
}

}  // namespace
