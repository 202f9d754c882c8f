/*
 * Turns a press into calls of scene-bound handlers, picking the list from the animator's current
 * state. No open flag is kept here, so that state alone decides. Keys are reparented before the
 * opening handlers run.
 */
#include "game/player/DrawerControl.h"

#include <cmath>

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace {
constexpr const char* kOpenState = "Drawer_Open";
}

// Without an animator the drawer counts as shut, so a press takes the opening path.
bool DrawerControl::isOpen() const { return anim && anim->currentStateName() == kOpenState; }

bool DrawerControl::holds(const engine::Vec3& point) const {
    if (!tray) return false;
    // Tested in the tray's own frame, so the box moves and turns with it. With the default half
    // size, 0.25 off centre along x is inside, 0.35 outside.
    engine::Vec3 at = tray->inverseTransformPoint(point) - trayCenter;
    return std::abs(at.x) <= trayHalfSize.x && std::abs(at.y) <= trayHalfSize.y && std::abs(at.z) <= trayHalfSize.z;
}

void DrawerControl::Press() {
    if (!isActiveAndEnabled()) return;
    if (isOpen()) {
        engine::callHandlers(onClose, world(), "DrawerControl '" + sceneObject().path() + "'");
        return;
    }
    // Must precede the handlers, which may start moving the tray that the keys are measured
    // against.
    carryWhatLiesInside();
    engine::callHandlers(onOpen, world(), "DrawerControl '" + sceneObject().path() + "'");
}

void DrawerControl::carryWhatLiesInside() {
    if (!tray || !doorController) return;
    for (const keyController& entry : doorController->DoorCon) {
        engine::SceneObject* key = entry.key;
        if (!key || key->destroyed() || entry.keyPick || !key->activeSelf() || key->parent() == tray) continue;
        if (holds(key->position())) key->setParent(tray, true);
    }
}

VORMEL_REGISTER(DrawerControl) {
    type.field("onOpen", &DrawerControl::onOpen);
    type.field("onClose", &DrawerControl::onClose);
    type.field("anim", &DrawerControl::anim);
    type.field("tray", &DrawerControl::tray);
    type.field("trayCenter", &DrawerControl::trayCenter);
    type.field("trayHalfSize", &DrawerControl::trayHalfSize);
    type.field("doorController", &DrawerControl::doorController);
    type.method("Press", &DrawerControl::Press);
}
