#include "game/player/DoorLockController.h"

#include "engine/format.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/world.h"

void DoorLockController::start() {
    for (size_t i = 0; i < DoorCon.size(); ++i)
        ShuffleKeyLocation(DoorCon[i].key, static_cast<int>(DoorCon[i].keyPoints.size()), static_cast<int>(i));
}

bool DoorLockController::validIndex(int index, const char* operation) {
    if (index >= 0 && static_cast<size_t>(index) < DoorCon.size()) return true;
    log().error(std::string("DoorLockController.") + operation + ": no lock " + engine::toText(index) + " in a list of " +
                engine::toText(static_cast<int>(DoorCon.size())));
    return false;
}

void DoorLockController::ShuffleKeyLocation(engine::SceneObject*, int keyPointsLength, int index) {
    if (!validIndex(index, "ShuffleKeyLocation")) return;
    keyController& entry = DoorCon[static_cast<size_t>(index)];
    // The last point of a list is never drawn: the range stops one short of it.
    entry.randomIndex = random().range(0, keyPointsLength - 1);
    engine::SceneObject* point = entry.randomIndex >= 0 && static_cast<size_t>(entry.randomIndex) < entry.keyPoints.size()
                                     ? entry.keyPoints[static_cast<size_t>(entry.randomIndex)]
                                     : nullptr;
    if (!entry.key) return;
    // An entry without hiding points leaves its key where the scene put it. A key lies
    // turned as its point is (a note reads the right way up from where it is found).
    if (point) {
        entry.key->setPosition(point->position());
        entry.key->setRotation(point->rotation());
    }
    entry.key->setActive(true);
}

void DoorLockController::Unlock(int index) {
    if (!validIndex(index, "Unlock")) return;
    DoorCon[static_cast<size_t>(index)].lockUnlock = true;
}

void DoorLockController::DropLock(engine::Rigidbody* doorLock) {
    if (!doorLock) return;
    engine::SceneObject* padlock = &doorLock->sceneObject();
    // A held press calls this every frame: the first call drops and schedules the removal.
    if (padlock->getComponent<DroppedPadlock>()) return;
    padlock->addComponent<DroppedPadlock>();
    // A kinematic body ignores gravity, so without this the padlock would hang in place until its
    // removal 5 seconds later.
    doorLock->setKinematic(false);
    world().destroy(padlock, kDropLifetime);
}

void DoorLockController::DegitalLockUnlock() {
    // A list of two entries or fewer has no digital lock, and the call then ends without a log.
    if (DoorCon.size() <= static_cast<size_t>(kDigitalLock)) return;
    keyController& entry = DoorCon[kDigitalLock];
    if (!entry.keyPick) return;
    if (GreenMeter) GreenMeter->setActive(true);
    entry.lockUnlock = true;
}

VORMEL_REGISTER(DroppedPadlock) {}

VORMEL_REGISTER(DoorLockController) {
    type.field("DoorCon", &DoorLockController::DoorCon);
    type.field("GreenMeter", &DoorLockController::GreenMeter);
    type.method("ShuffleKeyLocation", &DoorLockController::ShuffleKeyLocation);
    type.method("Unlock", &DoorLockController::Unlock);
    type.method("DropLock", &DoorLockController::DropLock);
    type.method("DegitalLockUnlock", &DoorLockController::DegitalLockUnlock);
}
