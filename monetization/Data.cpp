/*
 * Routes a finished rewarded video to the screen that asked for it. RewardedAdWatched is static
 * and searches the current world for its receivers at each call, so it keeps no pointers that a
 * scene change could leave dangling. It tries a level selection with a pending level, then a store
 * with a pending pack, then the recorded slot, and stops at the first that takes the reward.
 */
#include "monetization/Data.h"

#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "menus/LevelSelection.h"
#include "monetization/StoreSelection.h"
#include "monetization/WatchVideoStore.h"
#include "state/GlobalConstant.h"

namespace {

template <class T>
T* findActive(engine::World& world) {
    // The list grows while it is read: children are appended behind the roots, giving a
    // breadth-first search. It is walked by index because push_back may move the elements and
    // would invalidate iterators.
    std::vector<engine::SceneObject*> open = world.roots();
    for (size_t i = 0; i < open.size(); ++i) {
        engine::SceneObject* o = open[i];
        // Skipping an object here also skips its children, as they are never appended.
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (T* c = o->getComponent<T>(); c && c->enabled()) return c;
        for (engine::SceneObject* child : o->children()) open.push_back(child);
    }
    return nullptr;
}

}  // namespace

void Data::start() { world().dontDestroyOnLoad(&sceneObject()); }

WatchVideoStore* Data::findStore(engine::World& world) { return findActive<WatchVideoStore>(world); }
LevelSelection* Data::findLevelSelection(engine::World& world) { return findActive<LevelSelection>(world); }
StoreSelection* Data::findStoreSelection(engine::World& world) { return findActive<StoreSelection>(world); }

void Data::RewardedAdWatched() {
    engine::Context& context = engine::Context::current();
    if (!context.world) return;
    engine::World& world = *context.world;
    if (LevelSelection* levels = findLevelSelection(world); levels && levels->videoForLevel > 0) {
        // The request moves to numToUnlock and is cleared before the success step, so the next
        // reward does not count for the same request.
        levels->numToUnlock = levels->videoForLevel;
        levels->videoForLevel = 0;
        levels->OnSuccessWatchVideo();
        context.log.info("Reward Received");
        return;
    }
    // A false result means no pack was waiting, and the reward falls through to the slot below.
    if (StoreSelection* packs = findStoreSelection(world); packs && packs->payPendingVideo()) {
        context.log.info("Reward Received");
        return;
    }
    WatchVideoStore* store = findStore(world);
    switch (GlobalConstant::watchVideo) {
        case 0:
            if (store)
                store->Watch0Success();
            else
                WatchVideoStore::payWatch0();
            break;
        case 1: if (store) store->Watch1Success(); break;
        case 2: if (store) store->Watch2Success(); break;
        case 3: if (store) store->Watch3Success(); break;
        case 4: if (store) store->Watch4Success(); break;
        default: break;
    }
    context.log.info("Reward Received");
}

VORMEL_REGISTER(Data) {}
