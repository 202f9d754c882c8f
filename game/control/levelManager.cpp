/*
 * Reads the chosen item from Preferences once, at start, and activates its entry; the index is
 * checked at both ends and a null entry is skipped.
 */
#include "game/control/levelManager.h"

#include "engine/reflect.h"
#include "state/Preferences.h"

void levelManager::start() {
    selectedPlayer = Preferences::Instance().Itemselected();
    if (selectedPlayer >= 0 && static_cast<size_t>(selectedPlayer) < Players.size())
        if (engine::SceneObject* p = Players[static_cast<size_t>(selectedPlayer)]) p->setActive(true);
}

VORMEL_REGISTER(levelManager) {
    type.field("Players", &levelManager::Players);
    type.state("selectedPlayer", &levelManager::selectedPlayer);
}
