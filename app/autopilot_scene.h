// What the autopilot knows of the open gameplay scene, as a player's eyes and memory
// would: its own body and view, the keys, locks, doors, hiding places and buttons it has
// seen, and Vormel. Found once per day (each day is a new load of the scene) and read
// every frame; nothing here is ever written.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class World;
class TouchControls;
class FirstPersonController;
class Rigidbody;
}  // namespace engine
class Detection;
class HideMe;
class Door;
class DrawerControl;

namespace app {

struct SeenDoor {
    engine::SceneObject* object = nullptr;  // the leaf (the object tagged "Door")
    engine::Vec3 gap{0, 0, 0};              // the middle of the opening in the wall
    engine::Quat closed{1, 0, 0, 0};        // the leaf's rotation when the day began
    bool acrossX = false;                   // the wall runs along z (the opening is crossed along x)
    engine::Vec3 boxCentre{0, 0, 0};        // the leaf's collider centre, in the leaf's own frame
};

struct SeenHide {
    HideMe* place = nullptr;
    engine::Vec3 at{0, 0, 0};
};

struct SceneView {
    engine::SceneObject* player = nullptr;
    engine::SceneObject* eyes = nullptr;
    engine::FirstPersonController* body = nullptr;
    engine::TouchControls* controls = nullptr;
    Detection* detection = nullptr;
    engine::SceneObject* skipButton = nullptr;
    engine::SceneObject* introCamera = nullptr;
    engine::SceneObject* throwButton = nullptr;
    engine::SceneObject* gun = nullptr;      // lying in the house
    engine::SceneObject* heldGun = nullptr;  // in the player's hands
    engine::SceneObject* bloodScreen = nullptr;
    std::vector<engine::SceneObject*> keys;      // by lock index
    std::vector<engine::SceneObject*> keyIcons;  // the held-key indicators
    std::vector<engine::SceneObject*> locks;     // padlocks and the digital lock, by lock index
    engine::SceneObject* greenMeter = nullptr;
    engine::SceneObject* mainDoor = nullptr;
    engine::Quat mainDoorClosed{1, 0, 0, 0};
    engine::SceneObject* exit = nullptr;
    std::vector<SeenDoor> doors;
    std::vector<SeenHide> hides;
    std::vector<engine::SceneObject*> stools;   // shoving one calls Vormel: walk round them
    std::vector<engine::SceneObject*> enemies;  // every variant; the shown one is Vormel
    std::vector<DrawerControl*> drawers;        // each drawer's control (on the part that slides)

    // Finds everything in the open scene; false when it is no gameplay scene.
    bool read(engine::World& world);

    // The shown enemy, or nullptr (knocked out, not yet shown).
    engine::SceneObject* vormel() const;
    bool playerActive() const { return player && player->activeInHierarchy(); }
    bool introRunning() const { return introCamera && introCamera->activeInHierarchy(); }
    engine::Vec3 eye() const;
    // Whether the key of `index` lies in the house (not yet picked up).
    bool keyLying(int index) const;
    // The shut drawer that the key of `index` lies in, or nullptr: a key seen put in a
    // drawer is remembered there until the drawer is opened.
    DrawerControl* shutDrawerHolding(int index) const;
    bool keyHeld(int index) const;
    // Whether lock `index` is open: a padlock seen falling (and then gone), the digital
    // lock's light on. Remembered: a dropped padlock is removed from the scene 5 s later.
    bool lockOpen(int index) const { return index >= 0 && index < static_cast<int>(lockSeenOpen.size()) && lockSeenOpen[index]; }
    // Looks at the locks once a frame, before the scene removes a dropped padlock.
    void observe();
    std::vector<bool> lockSeenOpen;
    std::vector<engine::Rigidbody*> lockBodies;
    std::vector<float> lockRestY;
    bool allLocksOpen() const;
    bool gunHeld() const;
    bool throwReady() const;
    // Degrees the leaf stands turned from its rotation at the start of the day.
    static float openAngle(const SeenDoor& d);
    // The middle of the leaf now.
    static engine::Vec3 leafCentre(const SeenDoor& d) { return d.object->transformPoint(d.boxCentre); }
    // The leaf's bottom edge now, from its hinge end `a` to its free end `b`, at floor height.
    static void leaf(const SeenDoor& d, engine::Vec3& a, engine::Vec3& b);
    float mainDoorAngle() const;
};

}  // namespace app
