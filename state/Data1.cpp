/*
 * Maps each record to one key of the current context's persistent store and reads or writes it
 * there on every call. The integer records share readInt and writeInt, while the purchased-item
 * list passes through encodeList and decodeList on its way to and from a text value. Without a
 * store, reads give the record's fallback and writes do nothing.
 */
#include "state/Data1.h"

#include "engine/context.h"
#include "engine/format.h"
#include "engine/store.h"

Data1 Data1::instance;

namespace {

// Looked up anew for each call, so a change of context or store takes effect at once. Null means
// either no context or a context without a store.
engine::PersistentStore* currentStore() { return engine::Context::hasCurrent() ? engine::Context::current().store : nullptr; }

int readInt(const char* key, int fallback) {
    engine::PersistentStore* s = currentStore();
    return s ? s->getInt(key, fallback) : fallback;
}

void writeInt(const char* key, int value) {
    if (engine::PersistentStore* s = currentStore()) s->setInt(key, value);
}

}  // namespace

Data1& Data1::Instance() { return instance; }

int Data1::GetCoins() const { return readInt("coins", 0); }
void Data1::SetCoins(int coins) { writeInt("coins", coins); }
int Data1::GetPlayer() const { return readInt("Player", 0); }
void Data1::SetPlayer(int playerIndex) { writeInt("Player", playerIndex); }
// The fallback is -1 because 0 could not be told apart from a stored index 0.
int Data1::GetGuns() const { return readInt("Guns", -1); }
void Data1::SetGuns(int GunIndex) { writeInt("Guns", GunIndex); }
// "purchaseItem" holds a single integer and is a different key from "PurchasedItem", which holds
// the list as text.
int Data1::GetPurchasedPlayer() const { return readInt("purchaseItem", 0); }
void Data1::SetPurchasedPlayer(int itemId) { writeInt("purchaseItem", itemId); }
int Data1::getAmmo() const { return readInt("Ammo", 0); }
void Data1::SetAmmo(int ammo) { writeInt("Ammo", ammo); }
int Data1::GetWatchVideo1() const { return readInt("GetWatchVideo1", 0); }
void Data1::SetWatchVideo1(int value) { writeInt("GetWatchVideo1", value); }
int Data1::GetWatchVideo2() const { return readInt("GetWatchVideo2", 0); }
void Data1::SetWatchVideo2(int value) { writeInt("GetWatchVideo2", value); }
int Data1::GetWatchVideo3() const { return readInt("GetWatchVideo3", 0); }
void Data1::SetWatchVideo3(int value) { writeInt("GetWatchVideo3", value); }
int Data1::GetWatchVideo4() const { return readInt("GetWatchVideo4", 0); }
void Data1::SetWatchVideo4(int value) { writeInt("GetWatchVideo4", value); }
int Data1::GetFirestTimeRun() const { return readInt("isFirstTimeRun", 0); }
void Data1::SetFirstTimeRun(int value) { writeInt("isFirstTimeRun", value); }
// The key's spelling differs from the method names; changing it would leave values already stored
// under it unread.
int Data1::GetToutial() const { return readInt("Toturial", 0); }
void Data1::SetToutial(int num) { writeInt("Toturial", num); }

std::vector<int> Data1::GetPurchaseItemList() const {
    engine::PersistentStore* s = currentStore();
    return s ? decodeList(s->getString("PurchasedItem", "")) : std::vector<int>{};
}

void Data1::SetPurchasedItemList(const std::vector<int>& items) {
    if (engine::PersistentStore* s = currentStore()) s->setString("PurchasedItem", encodeList(items));
}

// The other records, such as "Player", "purchaseItem" and the watch counters, survive this.
// Afterwards GetGuns reads -1 and the coins and ammunition read 0.
void Data1::DeleteData() {
    engine::PersistentStore* s = currentStore();
    if (!s) return;
    s->deleteKey("coins");
    s->deleteKey("Guns");
    s->deleteKey("PurchasedItem");
    s->deleteKey("Ammo");
}

std::string Data1::encodeList(const std::vector<int>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // The comma goes before every item but the first, so {3, 12, 5} gives "3,12,5" with no
        // empty field at either end.
        if (i) text += ',';
        text += engine::toText(items[i]);
    }
    return text;
}

std::vector<int> Data1::decodeList(const std::string& text) {
    std::vector<int> items;
    // Answered before the split, so the result does not depend on how the splitter treats an empty
    // text.
    if (text.empty()) return items;
    for (const std::string& field : engine::splitCommas(text)) {
        std::optional<int> value = engine::parseInt(field);
        // One bad field rejects the whole text: "4,x,7" gives the empty list, not {4} or {4, 7}.
        if (!value) return {};
        items.push_back(*value);
    }
    return items;
}
