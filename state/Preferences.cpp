#include "state/Preferences.h"

#include "engine/application.h"
#include "engine/context.h"
#include "engine/format.h"
#include "engine/reflect.h"
#include "engine/store.h"

std::unique_ptr<Preferences> Preferences::_instance;

namespace {

// The store of the running game; null only before the runtime has opened one.
engine::PersistentStore* currentStore() {
    return engine::Context::hasCurrent() ? engine::Context::current().store : nullptr;
}

// A fresh start of the application has no instance yet.
[[maybe_unused]] const bool resetHookAdded = [] {
    engine::Registry::instance().addResetHook([] { Preferences::resetInstance(); });
    return true;
}();

}  // namespace

Preferences& Preferences::Instance() {
    if (!_instance) {
        _instance.reset(new Preferences());
        _instance->Load();
    }
    return *_instance;
}

void Preferences::resetInstance() { _instance.reset(); }

void Preferences::Load() {
    engine::PersistentStore* s = currentStore();
    if (!s) {
        *this = Preferences();
        return;
    }
    _levelSelected = s->getInt("level", 1);
    _levelUnlock = s->getInt("levelUnlock", 1);
    _score = s->getInt("score", 0);
    _rateUs = s->getInt("rateUs", 0);
    _control = s->getInt("control", 1);
    _coins = s->getInt("coins", 0);
    _unlockedItems = s->getString("unlockedItems", "0");
    _itemselected = s->getInt("itemselected", 0);
    _freeModeVideo = s->getInt("freeModeVideo", 0);
    _gamemode = s->getInt("gamemode", 0);
    _1stPack = s->getInt("1stPack", 0);
    _2ndPack = s->getInt("2ndPack", 0);
    _3rdPack = s->getInt("3rdPack", 0);
    _days = s->getInt("days", 0);
    _currentDays = s->getInt("leftdays", 0);
}

void Preferences::Save() {
    engine::PersistentStore* s = currentStore();
    if (!s) return;
    s->setInt("level", _levelSelected);
    s->setInt("levelUnlock", _levelUnlock);
    s->setInt("score", _score);
    s->setInt("rateUs", _rateUs);
    s->setInt("control", _control);
    s->setInt("coins", _coins);
    s->setString("unlockedItems", _unlockedItems);
    s->setInt("itemselected", _itemselected);
    s->setInt("freeModeVideo", _freeModeVideo);
    s->setInt("gamemode", _gamemode);
    s->setInt("1stPack", _1stPack);
    s->setInt("2ndPack", _2ndPack);
    s->setInt("3rdPack", _3rdPack);
    s->setInt("days", _days);
    s->setInt("leftdays", _currentDays);
    s->save();
}

void Preferences::Reset() {
    if (engine::PersistentStore* s = currentStore()) {
        s->deleteAll();
        s->save();
    }
    Load();
}

bool Preferences::CheckInternetConnectivity() const {
    if (!engine::Context::hasCurrent()) return false;
    return engine::Context::current().app.reachability() != engine::Reachability::NotReachable;
}

void Preferences::write(int& field, int value) {
    field = value;
    Save();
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

void Preferences::setUnlockedItems(const std::string& value) {
    _unlockedItems = value;
    Save();
}

bool Preferences::isItemUnlocked(const std::string& list, int item) {
    const std::string wanted = engine::toText(item);
    for (const std::string& field : engine::splitCommas(list))
        if (field == wanted) return true;
    return false;
}

std::string Preferences::withItemUnlocked(const std::string& list, int item) {
    return list + "," + engine::toText(item);
}

void Preferences::unlockItem(int item) { setUnlockedItems(withItemUnlocked(_unlockedItems, item)); }
