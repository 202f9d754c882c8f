// The interaction controller on the player's first-person character. Every frame it casts
// one aim ray from the centre of the main camera's view, colours the crosshair, shows or
// hides the action button (touch zone 5, key E) and acts on what the ray meets, by the
// first matching row. The cue tells the truth: the crosshair is green and the button shown
// only where a press acts (doors also swing from farther than their button shows).
//
//   1 "Lock"          within 3 m while its key is held: cue; the held action drops it (the
//                     key's indicator hides, the lock opens, the padlock falls)
//   2 "DegitalLock"   within 3 m only (else row 8), while the code item is held: cue; the
//                     held action lights and opens it, the code item's indicator hides
//   3 "MainDoor"      only once every lock is open (else row 8): within 1 m, cue and a
//                     press swings it
//   4 "Door"          green; button within 1 m; a press swings it at any distance
//   5 "Key"           within 1 m: cue and the held action picks it up
//   6 "Drawer"        cue; a press reaches the drawer's control (DrawerControl)
//   7 "InjectionGun"  cue at any distance; the held action shows the gun and the throw button
//   8 anything else   red, no button; so is nothing within reach
//
// A press acts once on a door or a drawer, however long it is held. Keys and padlocks are
// named by their lock index; one whose name is not an index of both the lock list and
// `Keys` counts as row 8 (logged once). A press on the main door within 1 m while a lock
// is still closed shows the locked notice for 2 s. What a press would act on is outlined
// when it carries ConstantHighlighting set to show when aimed at.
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
#include "game/player/DrawerControl.h"

class Detection : public engine::Component {
public:
    static constexpr float kLockReach = 3;      // metres: padlocks and the digital lock
    static constexpr float kNearReach = 1;      // metres: keys, the button of doors
    static constexpr float kThrowSpeed = 10;    // m/s along the dart's forward axis
    static constexpr float kGunAfterThrow = 3;  // seconds until the gun leaves the hands
    static constexpr float kScareSeconds = 2;   // seconds a scare figure shows
    static constexpr float kStoolShove = 20;    // m/s per second of frame time, along +z
    static constexpr float kLockedNoticeSeconds = 2;

    // Scene fields.
    std::vector<engine::SceneObject*> Keys;       // held-key indicators, by lock index
    engine::SceneObject* injectionGun = nullptr;  // the gun in the player's hands
    engine::SceneObject* injection = nullptr;     // the dart shown loaded on it
    engine::SceneObject* BtnInjection = nullptr;  // the throw button
    engine::TouchControls* touchControll = nullptr;
    VormelDetection* vormelDetection = nullptr;  // enemy variants of items 0, 1, 2
    VormelDetection* vormelDetection2 = nullptr;
    VormelDetection* vormelDetection3 = nullptr;
    DoorLockController* doorController = nullptr;
    std::string redAim, greenAim;  // crosshair pictures
    engine::AudioSource* speaker = nullptr;
    engine::AudioClip stoolDropSound, doorOpenSound;
    engine::SceneObject* HorrorObj1 = nullptr;
    engine::SceneObject* HorrorObj2 = nullptr;
    evilruning* evlrun = nullptr;
    evilruning1* evlrun1 = nullptr;
    engine::SceneObject* lockedUI = nullptr;           // the locked notice
    engine::SceneObject* CrosshairTemplate = nullptr;  // its first child carries the image
    float Reach = 4;                                   // metres, the aim ray

    // Run-time fields.
    engine::SceneObject* CrosshairTemplateInstance = nullptr;
    bool buttonHit = false;  // the action input is held in this frame
    bool objectHit = false;  // drives the action button
    bool aimAlert = false;   // drives the crosshair colour
    engine::RaycastHit hit;  // the last aim hit (cleared by a miss)
    engine::Ray ray;         // the last aim ray

    void start() override;
    void update() override;
    void onDisable() override;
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
    // The aim table on `hit`; `aimTable` gives the object a press acts on, if any (and the
    // row functions set `target` to it).
    void aim();
    engine::SceneObject* aimTable(engine::SceneObject& met);
    void cue(bool green, bool button);
    bool aimLock(engine::SceneObject& met, engine::SceneObject*& target);
    bool aimDigitalLock(engine::SceneObject& met, engine::SceneObject*& target);
    bool aimMainDoor(engine::SceneObject& met, engine::SceneObject*& target);
    bool aimKey(engine::SceneObject& met, engine::SceneObject*& target);
    void aimDrawer(engine::SceneObject& met, engine::SceneObject*& target);
    // Outlines the object a press would act on now (one with ConstantHighlighting shown
    // when aimed at), and takes the outline off the one before.
    void aimTarget(engine::SceneObject* target);
    // The lock index an object's name gives, valid for the lock list and `Keys`; -1 if not.
    int lockIndexOf(engine::SceneObject& met);
    bool validIndex(int index) const;
    bool actionHeld() const;
    void showIndicator(int index, bool shown);
    void playOnce(const engine::AudioClip& clip);

    std::vector<const engine::SceneObject*> misnamed_;  // already logged
    bool pressed_ = false;                              // the action input went down in this frame
    engine::SceneObject* target_ = nullptr;             // what a press acts on, as of the last aim
};
