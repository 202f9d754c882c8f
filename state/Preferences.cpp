/*
 * Keeps the player's values in fields and copies them to and from the persistent store by walking
 * the key table with small visitors. The first Instance() call builds the object with its defaults
 * and then loads it. Writers update the field at once and then either save everything or, inside
 * change(), leave a mark so that the outermost change saves once. Without a store the values live
 * in memory only.
 */
#include "state/Preferences.h"

#include "engine/application.h"
#include "engine/context.h"
#include "engine/format.h"
#include "engine/reflect.h"
#include "engine/store.h"

std::unique_ptr<Preferences> Preferences::_instance;

namespace {

// The store of the running game; null only before the runtime has opened one.
engine::PersistentStore* currentStore() { return engine::Context::hasCurrent() ? engine::Context::current().store : nullptr; }

// One key of the table in the store, by the kind of its field.
int readKey(const engine::PersistentStore& s, const char* key, int absent) { return s.getInt(key, absent); }
// The type of the table's absent value picks the readKey overload: an int reads an integer, a
// const char* reads text. writeKey is picked by the field's type instead, so the two must agree on
// each table line.
std::string readKey(const engine::PersistentStore& s, const char* key, const char* absent) { return s.getString(key, absent); }
void writeKey(engine::PersistentStore& s, const char* key, int value) { s.setInt(key, value); }
void writeKey(engine::PersistentStore& s, const char* key, const std::string& value) { s.setString(key, value); }

// A fresh start of the application has no instance yet.
[[maybe_unused]] const bool resetHookAdded = [] {
    // Runs during static initialisation; the constant exists only to trigger the registration.
    engine::Registry::instance().addResetHook([] { Preferences::resetInstance(); });
    return true;
}();

}  // namespace

Preferences& Preferences::Instance() {
    if (!_instance) {
        // The constructor is private, so std::make_unique could not call it. Loading happens only
        // on this first call: an instance made before a store exists keeps the defaults until Load
        // or Reset runs again.
        _instance.reset(new Preferences());
        _instance->Load();
    }
    return *_instance;
}

// Saves nothing, and references obtained earlier from Instance() dangle afterwards.
void Preferences::resetInstance() { _instance.reset(); }

Preferences::Preferences() {
    // The int fields have no initialiser of their own, so a field left out of the table would stay
    // indeterminate. The cast turns a const char* default into a std::string.
    forEachKey(*this, [](const char*, auto& field, auto absent) { field = std::remove_reference_t<decltype(field)>(absent); });
}

void Preferences::Load() {
    engine::PersistentStore* s = currentStore();
    if (!s) {
        *this = Preferences();
        return;
    }
    forEachKey(*this, [s](const char* key, auto& field, auto absent) { field = readKey(*s, key, absent); });
}

void Preferences::Save() {
    engine::PersistentStore* s = currentStore();
    if (!s) return;
    forEachKey(*this, [s](const char* key, const auto& field, auto) { writeKey(*s, key, field); });
    // Commits once, after all keys are written.
    s->save();
}

void Preferences::Reset() {
    if (engine::PersistentStore* s = currentStore()) {
        s->deleteAll();
        s->save();
    }
    // Runs after the deletion, so each key reads as absent: level returns to 1 and the unlocked
    // list to "0".
    Load();
}

bool Preferences::CheckInternetConnectivity() const {
    if (!engine::Context::hasCurrent()) return false;
    return engine::Context::current().app.reachability() != engine::Reachability::NotReachable;
}

void Preferences::write(int& field, int value) {
    // The field changes even while saving is held back, so later reads inside the same change()
    // see the new value. Two writers in one change() set the mark twice but cause one Save.
    field = value;
    if (_changing == 0)
        Save();
    else
        _changed = true;
}

void Preferences::setLevel(int value) { write(_levelSelected, value); }
void Preferences::setLevelUnlock(int value) { write(_levelUnlock, value); }
void Preferences::setScore(int value) { write(_score, value); }
void Preferences::setCoins(int value) { write(_coins, value); }
void Preferences::setRateUs(int value) { write(_rateUs, value); }
void Preferences::setItemselected(int value) { write(_itemselected, value); }
void Preferences::setFreeModeVideo(int value) { write(_freeModeVideo, value); }
void Preferences::setGameMode(int value) { write(_gamemode, value); }
void Preferences::setDays(int value) { write(_days, value); }
void Preferences::setCurrentDays(int value) { write(_currentDays, value); }
void Preferences::setFirstPack(int value) { write(_1stPack, value); }
void Preferences::setSecondPack(int value) { write(_2ndPack, value); }
void Preferences::setThirdPack(int value) { write(_3rdPack, value); }
void Preferences::setControl(int value) { write(_control, value); }

// Follows the same save-or-mark rule as write(), which takes only int fields.
void Preferences::setUnlockedItems(const std::string& value) {
    _unlockedItems = value;
    if (_changing == 0)
        Save();
    else
        _changed = true;
}

bool Preferences::isItemUnlocked(const std::string& list, int item) {
    const std::string wanted = engine::toText(item);
    for (const std::string& field : engine::splitCommas(list))
        if (field == wanted) return true;
    return false;
}

// Item 5 added to "0" gives "0,5". An empty list gives ",5", whose empty first field matches no
// item.
std::string Preferences::withItemUnlocked(const std::string& list, int item) { return list + "," + engine::toText(item); }

void Preferences::unlockItem(int item) { setUnlockedItems(withItemUnlocked(_unlockedItems, item)); }

// Neither the balance nor earlier ownership is checked here, so callers must do that first. With
// 100 coins and a price of 30, the single save holds 70 coins and the longer list.
void Preferences::buyItem(int item, int price) {
    change([&] {
        setCoins(_coins - price);
        unlockItem(item);
    });
}
