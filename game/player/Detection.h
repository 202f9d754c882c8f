// The interaction controller on the player's first-person character. Every frame it casts
// one aim ray from the centre of the main camera's view, colours the crosshair, shows or
// hides the action button (touch zone 5, key E) and, while the action input is held, acts
// on what the ray meets, by the first matching row:
//
//   1 "Lock"          green; button and use within 3 m when its key is held: the key's
//                     indicator hides, the lock opens, the padlock drops
//   2 "DegitalLock"   within 3 m only (else row 8); button and use when the code item is
//                     held: the lock lights and opens, the code item's indicator hides
//   3 "MainDoor"      only once every lock is open (else row 8): green; button and swing
//                     within 1 m
//   4 "Door"          green; button within 1 m; a held action swings it at any distance
//   5 "Key"           green; button and pickup within 1 m
//   6 "Drawer"        green
//   7 "InjectionGun"  button at any distance; pickup shows the gun and the throw button
//   8 anything else   red, no button
//
// Cells the table leaves alone keep the last frame's value; a miss changes nothing. Keys
// and padlocks are named by their lock index; one whose name is not an index of both the
// lock list and `Keys` counts as row 8 (logged once). A held action on the main door
// within 1 m while a lock is still closed shows the locked notice for 2 s.
//
// The character's own contacts shove stools (the noise calls the chosen enemy variant),
// show the scare figures for 2 s and complete the level at the exit trigger "Com". The
// throw button launches a copy of the dart at 10 m/s; the gun leaves the hands 3 s later.
#pragma once

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/physics.h"
#include "engine/sequence.h"
#include "engine/touch_controls.h"
#include "game/enemy/VormelDetection.h"
#include "game/enemy/evilruning.h"
#include "game/enemy/evilruning1.h"
#include "game/player/DoorLockController.h"

class Detection : public engine::Component {
public:
    static constexpr float kLockReach = 3;          // metres: padlocks and the digital lock
    static constexpr float kNearReach = 1;          // metres: keys, the button of doors
    static constexpr float kThrowSpeed = 10;        // m/s along the dart's forward axis
    static constexpr float kGunAfterThrow = 3;      // seconds until the gun leaves the hands
    static constexpr float kScareSeconds = 2;       // seconds a scare figure shows
    static constexpr float kStoolShove = 20;        // m/s per second of frame time, along +z
    static constexpr float kLockedNoticeSeconds = 2;

    // Scene fields.
    std::vector<engine::SceneObject*> Keys;      // held-key indicators, by lock index
    engine::SceneObject* injectionGun = nullptr;  // the gun in the player's hands
    engine::SceneObject* injection = nullptr;     // the dart shown loaded on it
    engine::SceneObject* BtnInjection = nullptr;  // the throw button
    engine::TouchControls* touchControll = nullptr;
    VormelDetection* vormelDetection = nullptr;   // enemy variants of items 0, 1, 2
    VormelDetection* vormelDetection2 = nullptr;
    VormelDetection* vormelDetection3 = nullptr;
    DoorLockController* doorController = nullptr;
    std::string redAim, greenAim;                 // crosshair pictures
    engine::AudioSource* speaker = nullptr;
    engine::AudioClip stoolDropSound, doorOpenSound;
    engine::SceneObject* HorrorObj1 = nullptr;
    engine::SceneObject* HorrorObj2 = nullptr;
    evilruning* evlrun = nullptr;
    evilruning1* evlrun1 = nullptr;
    engine::SceneObject* lockedUI = nullptr;       // the locked notice
    engine::SceneObject* CrosshairTemplate = nullptr;  // its first child carries the image
    float Reach = 4;                               // metres, the aim ray

    // Run-time fields.
    engine::SceneObject* CrosshairTemplateInstance = nullptr;
    bool buttonHit = false;  // the action input is held in this frame
    bool objectHit = false;  // drives the action button
    bool aimAlert = false;   // drives the crosshair colour
    engine::RaycastHit hit;  // the last aim hit (cleared by a miss)
    engine::Ray ray;         // the last aim ray

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onControllerColliderHit(const engine::ControllerHit& contact) override;

    void DoorButtonController();
    void AimAlertController();
    void DoorOpen_Close();
    void KeyController(engine::SceneObject* key, int index);
    int WhichIPick();
    bool Unlock_all_Lock();
    void ThrowInjecion(engine::SceneObject* inj);
    void offFullInjection();
    engine::Sequence HorrorObjsOff();
    void Drawer_Open(engine::Animator* anim);
    void Drawer_Close(engine::Animator* anim);
    bool DrawerOpen(engine::Animator* anim);
    engine::Sequence offDoor(float time);

private:
    // The aim table on `hit`.
    void aim();
    bool aimLock(engine::SceneObject& met);
    bool aimDigitalLock();
    bool aimMainDoor();
    bool aimKey(engine::SceneObject& met);
    // The lock index an object's name gives, valid for the lock list and `Keys`; -1 if not.
    int lockIndexOf(engine::SceneObject& met);
    bool validIndex(int index) const;
    bool actionHeld() const;
    void showIndicator(int index, bool shown);
    void playOnce(const engine::AudioClip& clip);

    std::vector<const engine::SceneObject*> misnamed_;  // already logged
};
