// A drawer's control: what the player's action press on an aimed drawer reaches. A shut
// drawer calls its `onOpen` handlers, an open one its `onClose` handlers; the scene binds
// them to the player's drawer handlers with this drawer's animation controller
// (Detection.Drawer_Open / Drawer_Close). A press while the drawer slides does what a
// press on the state it slides from would.
//
// What lies in the drawer goes with it: when it opens, every key of the lock list that lies
// within the tray's bounds and is still lying there becomes a child of the tray, so that it
// slides out with the tray and can be taken.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "game/player/DoorLockController.h"

class DrawerControl : public engine::Component {
public:
    std::vector<engine::Handler> onOpen;           // called by a press on the shut drawer
    std::vector<engine::Handler> onClose;          // called by a press on the open drawer
    engine::Animator* anim = nullptr;              // the drawer's animation controller; its state says open or shut
    engine::SceneObject* tray = nullptr;           // the part that slides out
    engine::Vec3 trayCenter{0, 0, 0};              // metres, in the tray's frame: the middle of what it holds
    engine::Vec3 trayHalfSize{0.3f, 0.1f, 0.2f};   // metres: half the size of what it holds
    DoorLockController* doorController = nullptr;  // the keys that may lie in it

    // The action press on the drawer.
    void Press();
    // The drawer stands open, or is sliding open.
    bool isOpen() const;
    // Whether a world point lies within the tray's bounds (where it is now).
    bool holds(const engine::Vec3& point) const;

private:
    void carryWhatLiesInside();
};
