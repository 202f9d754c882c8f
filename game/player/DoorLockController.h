// The main door's lock list: places every key at a random one of its hiding points when
// the scene starts (where the point is, turned as it is), and marks locks open, drops padlocks and lights the digital lock.
// Entry 2 is the digital lock and its code item; the others are padlocks.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/physics.h"
#include "game/player/keyController.h"

// Put on a padlock by its first DropLock. The mark lives and goes with the padlock, so an
// object made later in the same memory is never taken for one already dropped.
class DroppedPadlock : public engine::Component {};

class DoorLockController : public engine::Component {
public:
    static constexpr int kDigitalLock = 2;     // the entry of the digital lock
    static constexpr float kDropLifetime = 5;  // seconds a dropped padlock stays

    std::vector<keyController> DoorCon;
    engine::SceneObject* GreenMeter = nullptr;  // the digital lock's light

    void start() override;

    void ShuffleKeyLocation(engine::SceneObject* keyObj, int keyPointsLength, int index);
    void Unlock(int index);
    void DropLock(engine::Rigidbody* doorLock);
    void DegitalLockUnlock();

private:
    bool validIndex(int index, const char* operation);
};
