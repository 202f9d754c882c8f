// Finding the gameplay scene's objects as the player would know them.
#include "app/autopilot_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/touch_controls.h"
#include "engine/world.h"
#include "game/house/Door.h"
#include "game/player/Detection.h"
#include "game/player/DoorLockController.h"
#include "game/player/DrawerControl.h"
#include "game/player/HideMe.h"
#include "runtime/input/first_person_controller.h"

namespace app {

namespace {

// Lists an object before its children, so read() meets a parent ahead of everything below it.
void collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    out.push_back(&o);
    for (engine::SceneObject* c : o.children()) collect(*c, out);
}

// Reads a lock's number from its name: "2" gives 2, while an empty name, a non-digit or more than
// three characters gives -1. The length limit keeps the value at 999 or less, which also bounds
// how far put() grows a list.
int indexOf(const std::string& name) {
    if (name.empty() || name.size() > 3) return -1;
    int v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Grows the list to fit the index and fills the gaps with nullptr, so readers have to test each
// entry. A negative index is ignored, and a later object with the same index replaces the earlier
// one.
template <class T>
void put(std::vector<T*>& list, int index, T* o) {
    if (index < 0) return;
    if (static_cast<int>(list.size()) <= index) list.resize(static_cast<size_t>(index) + 1, nullptr);
    list[static_cast<size_t>(index)] = o;
}

}  // namespace

// Starts from an empty view, so no pointer into the former scene survives. Call it while the doors
// are still shut: the rotations found now become the closed ones that openAngle() and
// mainDoorAngle() measure from.
bool SceneView::read(engine::World& world) {
    *this = SceneView{};
    std::vector<engine::SceneObject*> all;
    for (engine::SceneObject* r : world.roots()) collect(*r, all);
    for (engine::SceneObject* o : all) {
        if (auto* d = o->getComponent<Detection>()) {
            detection = d;
            player = o;
            body = o->getComponent<engine::FirstPersonController>();
            // Both the body and the eyes may be missing without read() failing, so their users
            // check for nullptr.
            eyes = body ? body->eyes : nullptr;
            controls = d->touchControll;
            throwButton = d->BtnInjection;
            heldGun = d->injectionGun;
            keyIcons = d->Keys;
        }
        if (auto* h = o->getComponent<HideMe>()) hides.push_back({h, o->position()});
        if (auto* dc = o->getComponent<DrawerControl>()) drawers.push_back(dc);
        if (auto* l = o->getComponent<DoorLockController>()) {
            greenMeter = l->GreenMeter;
            // A key's place in DoorCon is its index, the same numbering that the locks take from
            // their names.
            for (size_t i = 0; i < l->DoorCon.size(); ++i) put(keys, static_cast<int>(i), l->DoorCon[i].key);
        }
        const std::string& tag = o->tag();
        if (tag == "Lock")
            put(locks, indexOf(o->name()), o);
        else if (tag == "DegitalLock")
            put(locks, DoorLockController::kDigitalLock, o);
        else if (tag == "MainDoor")
            mainDoor = o, mainDoorClosed = o->rotation();
        else if (tag == "Com")
            exit = o;
        else if (tag == "InjectionGun")
            gun = o;
        else if (tag == "Vormel")
            enemies.push_back(o);
        else if (tag == "Stool")
            stools.push_back(o);
        else if (tag == "Door" && o->getComponent<Door>()) {
            SeenDoor d;
            d.object = o;
            d.closed = o->rotation();
            // The leaf is 1.3 m wide: its middle lies half a leaf along its local x from the
            // hinge (a leaf set on its hinge) or at its own position (a leaf turning about a
            // pivot made at its edge).
            if (auto* box = o->getComponent<engine::BoxCollider>()) d.boxCentre = box->center;
            // Taken while the leaf is shut, so the gap stays in the wall's opening, whereas
            // leafCentre() follows the leaf as it swings.
            engine::Vec3 centre = o->transformPoint(d.boxCentre);
            d.gap = engine::Vec3(centre.x, 0, centre.z);
            engine::Vec3 along = o->right();
            // The leaf's right axis lies along the wall: an axis of (0, 0, 1) means a wall along
            // z, crossed along x.
            d.acrossX = std::fabs(along.z) > std::fabs(along.x);
            doors.push_back(d);
        }
        if (o->name() == "BtnSkip") skipButton = o;
        if (o->name() == "IntroCamera" && !o->parent()) introCamera = o;
        if (o->name() == "BloodFactor") bloodScreen = o;
    }
    // Sized only now, when the list of locks has its final length; observe() indexes these lists
    // side by side.
    lockSeenOpen.assign(locks.size(), false);
    lockRestY.assign(locks.size(), 0);
    lockBodies.assign(locks.size(), nullptr);
    for (size_t i = 0; i < locks.size(); ++i)
        if (locks[i]) {
            lockRestY[i] = locks[i]->position().y;
            lockBodies[i] = locks[i]->getComponent<engine::Rigidbody>();
        }
    return detection && player && controls;
}

// keyLying() comes first because it checks the index and the pointer that are used below it.
DrawerControl* SceneView::shutDrawerHolding(int index) const {
    if (!keyLying(index)) return nullptr;
    engine::SceneObject* key = keys[static_cast<size_t>(index)];
    for (DrawerControl* d : drawers) {
        if (!d->isOpen() && d->holds(key->position())) return d;
    }
    return nullptr;
}

// Once seen open, a lock stays open and is not looked at again. That matters for padlocks, whose
// pointers must not be used after the scene has removed them.
void SceneView::observe() {
    for (size_t i = 0; i < locks.size(); ++i) {
        if (lockSeenOpen[i] || !locks[i]) continue;
        if (static_cast<int>(i) == DoorLockController::kDigitalLock) {
            lockSeenOpen[i] = greenMeter && greenMeter->activeInHierarchy();
            continue;
        }
        engine::Rigidbody* rb = lockBodies[i];
        // One sign is enough: the body has been handed to physics, the lock has sunk more than 2
        // cm (from 1.20 m to below 1.18 m, say), or it has been switched off.
        bool falling =
            (rb && !rb->isKinematic) || locks[i]->position().y < lockRestY[i] - 0.02f || !locks[i]->activeInHierarchy();
        if (falling) {
            lockSeenOpen[i] = true;
            locks[i] = nullptr;  // the scene removes it 5 s later
        }
    }
}

engine::SceneObject* SceneView::vormel() const {
    for (engine::SceneObject* e : enemies)
        if (e->activeInHierarchy()) return e;
    return nullptr;
}

engine::Vec3 SceneView::eye() const {
    // Without an eyes object the view is taken to be 1.6 m above the player's position.
    if (eyes) return eyes->position();
    return player ? player->position() + engine::Vec3(0, 1.6f, 0) : engine::Vec3(0, 0, 0);
}

bool SceneView::keyLying(int index) const {
    return index >= 0 && index < static_cast<int>(keys.size()) && keys[static_cast<size_t>(index)] &&
           keys[static_cast<size_t>(index)]->activeInHierarchy();
}

bool SceneView::keyHeld(int index) const {
    // Reads the icon's own switch, so a key still counts as held while a parent of the icon is
    // hidden.
    return index >= 0 && index < static_cast<int>(keyIcons.size()) && keyIcons[static_cast<size_t>(index)] &&
           keyIcons[static_cast<size_t>(index)]->activeSelf();
}

bool SceneView::allLocksOpen() const {
    // all_of is true for an empty list, which would report an unread scene as unlocked.
    if (lockSeenOpen.empty()) return false;
    return std::all_of(lockSeenOpen.begin(), lockSeenOpen.end(), [](bool b) { return b; });
}

bool SceneView::gunHeld() const { return heldGun && heldGun->activeSelf(); }
bool SceneView::throwReady() const { return throwButton && throwButton->activeInHierarchy(); }

float SceneView::openAngle(const SeenDoor& d) { return engine::angleBetween(d.object->rotation(), d.closed); }
void SceneView::leaf(const SeenDoor& d, engine::Vec3& a, engine::Vec3& b) {
    engine::Vec3 centre = leafCentre(d);
    // Takes the leaf as one unit wide before scaling: a scale of 1.3 puts the ends 0.65 m either
    // side of the centre.
    engine::Vec3 half = d.object->right() * (0.5f * d.object->lossyScale().x);
    a = centre - half;
    b = centre + half;
    a.y = b.y = 0;
}

// Without a main door the angle is 0, the same as for a shut one.
float SceneView::mainDoorAngle() const { return mainDoor ? engine::angleBetween(mainDoor->rotation(), mainDoorClosed) : 0; }

}  // namespace app
