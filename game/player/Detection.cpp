/*
 * Turns what the middle of the view points at into cues and actions. On a frame with a camera,
 * update casts one ray within Reach, and aimTable picks a helper by the tag of the object met. The
 * helpers act on the key state and leave their result in objectHit and aimAlert, which drive the
 * touch button and the crosshair picture at the start of the next update. Picking up a key sets
 * keyPick in the shared DoorCon list, the lock helpers require it, and the main door yields once
 * all entries are unlocked.
 */
#include "game/player/Detection.h"

#include <algorithm>
#include <optional>

#include "engine/format.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/control/GameManager.h"
#include "game/house/Door.h"
#include "game/player/ConstantHighlighting.h"
#include "state/Preferences.h"

// ---------------------------------------------------------------- start and frame

void Detection::start() {
    sceneObject().setName("Player");
    // Vormel's sight rays recognise the player by this tag.
    sceneObject().setTag("Player");
    // Without a template only the crosshair is missing; AimAlertController checks for that and
    // aiming goes on.
    if (!CrosshairTemplate) {
        log().info("<color=yellow><b>No CrosshairTemplate was found.</b></color>");
        log().info("AAA");
        return;
    }
    CrosshairTemplateInstance = world().instantiate(*CrosshairTemplate);
    CrosshairTemplateInstance->setParent(&sceneObject(), true);
    // A template kept hidden in the scene still gives a crosshair that is seen.
    CrosshairTemplateInstance->setActive(true);
}

void Detection::update() {
    // Both calls show the result of the previous frame's aim, as this frame's ray is cast further
    // down. The touch zone is set before the key is read, so a touch press counts only if the last
    // aim allowed it.
    DoorButtonController();
    AimAlertController();
    bool wasHeld = buttonHit;
    buttonHit = actionHeld();
    // True only on the frame the key goes down. Actions that must happen once per press test
    // pressed_, while pick-ups and locks test buttonHit and also work with the key already held.
    pressed_ = buttonHit && !wasHeld;

    engine::Ray r;
    engine::Physics* physics = this->physics();
    if (!physics || !engine::mainCameraRay(world(), engine::Vec2(0.5f, 0.5f), r)) {
        aimTarget(nullptr);  // the outline is only ever held from one aim to the next
        return;
    }
    ray = r;
    engine::RayQuery query;
    query.origin = ray.origin;
    query.direction = ray.direction;
    query.maxDistance = Reach;
    if (!physics->raycast(query, hit)) {
        // Nothing within reach: nothing a press would act on.
        hit = {};
        // Without this the crosshair and the button would keep the state of the last object met.
        cue(false, false);
        aimTarget(nullptr);
        return;
    }
    aim();
}

void Detection::onDisable() {
    // Hidden or dead, the player aims at nothing.
    aimTarget(nullptr);
}

// Touch controls, when set, replace the keyboard altogether. With neither source the key counts as
// not held.
bool Detection::actionHeld() const {
    if (touchControll) return touchControll->keyHeld(engine::ControlKey::E);
    return input() && input()->keyHeld(engine::Key::E);
}

void Detection::DoorButtonController() {
    if (!touchControll) return;
    touchControll->setZoneDrawn(engine::TouchControls::kActionZone, objectHit);
    touchControll->setZoneProducesKey(engine::TouchControls::kActionZone, objectHit);
}

void Detection::AimAlertController() {
    if (!CrosshairTemplateInstance || CrosshairTemplateInstance->destroyed()) return;
    // The picture sits on the first child of the crosshair, not on its root; a crosshair without
    // that child or image is left as it is.
    engine::SceneObject* first = CrosshairTemplateInstance->child(0);
    engine::Image* image = first ? first->getComponent<engine::Image>() : nullptr;
    if (image) image->picture = aimAlert ? greenAim : redAim;
}

// ---------------------------------------------------------------- the aim table

void Detection::cue(bool green, bool button) {
    aimAlert = green;
    objectHit = button;
}

void Detection::aim() { aimTarget(aimTable(*hit.object)); }

// Returns the object to outline, or null. A helper that returns true has settled the cues, even
// when its target stays null; false lets the object fall through to the checks below and, at the
// end, to cleared cues.
engine::SceneObject* Detection::aimTable(engine::SceneObject& met) {
    engine::SceneObject* target = nullptr;
    if (met.compareTag("Lock") && aimLock(met, target)) return target;
    if (met.compareTag("DegitalLock") && hit.distance <= kLockReach && aimDigitalLock(met, target)) return target;
    if (met.compareTag("MainDoor") && aimMainDoor(met, target)) return target;
    if (met.compareTag("Door")) {
        // The crosshair turns green for a door anywhere within Reach, but DoorOpen_Close offers
        // the button only within kNearReach.
        aimAlert = true;
        DoorOpen_Close();
        return &met;
    }
    if (met.compareTag("Key") && aimKey(met, target)) return target;
    if (met.compareTag("Drawer")) {
        aimDrawer(met, target);
        return target;
    }
    if (met.compareTag("InjectionGun")) {
        cue(true, true);
        if (buttonHit) {
            met.setActive(false);
            engine::setActive(BtnInjection, true);
            engine::setActive(injectionGun, true);
        }
        return &met;
    }
    // A try at the main door while a lock is still closed tells the player it is locked.
    if (pressed_ && met.compareTag("MainDoor") && hit.distance <= kNearReach && lockedUI && !lockedUI->activeSelf())
        startSequence(offDoor(kLockedNoticeSeconds));
    cue(false, false);
    return nullptr;
}

bool Detection::aimLock(engine::SceneObject& met, engine::SceneObject*& target) {
    // The name of the lock object is its index: a lock named "2" belongs to DoorCon[2] and
    // Keys[2].
    int i = lockIndexOf(met);
    if (i < 0) return false;
    const keyController& entry = doorController->DoorCon[static_cast<size_t>(i)];
    bool usable = hit.distance <= kLockReach && entry.keyPick && !entry.lockUnlock;
    cue(usable, usable);
    // Still handled, only without an outline: a lock out of reach, without its key or already open
    // gives no cue.
    if (!usable) return true;
    target = &met;
    if (buttonHit) {
        showIndicator(i, false);
        doorController->Unlock(i);
        doorController->DropLock(met.getComponent<engine::Rigidbody>());
    }
    return true;
}

bool Detection::aimDigitalLock(engine::SceneObject& met, engine::SceneObject*& target) {
    // This lock has a fixed entry, so its object's name is not read. The caller has already
    // checked the distance.
    const int i = DoorLockController::kDigitalLock;
    if (!validIndex(i)) return false;
    const keyController& entry = doorController->DoorCon[static_cast<size_t>(i)];
    bool usable = entry.keyPick && !entry.lockUnlock;
    cue(usable, usable);
    if (!usable) return true;
    target = &met;
    if (buttonHit) {
        // Only the code item's own indicator goes: the keys still held keep theirs.
        doorController->DegitalLockUnlock();
        showIndicator(i, false);
    }
    return true;
}

bool Detection::aimMainDoor(engine::SceneObject& met, engine::SceneObject*& target) {
    // With a lock still closed this returns false, which leads aimTable on to the locked notice.
    if (!Unlock_all_Lock()) return false;
    if (hit.distance > kNearReach) {
        cue(false, false);
        return true;
    }
    aimAlert = true;
    target = &met;
    DoorOpen_Close();
    return true;
}

bool Detection::aimKey(engine::SceneObject& met, engine::SceneObject*& target) {
    int i = lockIndexOf(met);
    if (i < 0) return false;
    // KeyController decides objectHit from the distance, so the crosshair and the target are set
    // after it.
    KeyController(&met, i);
    aimAlert = objectHit;
    if (objectHit) target = &met;
    return true;
}

void Detection::aimDrawer(engine::SceneObject& met, engine::SceneObject*& target) {
    auto* control = met.getComponent<DrawerControl>();
    // An object tagged as a drawer but lacking a DrawerControl gets no cue and no outline.
    cue(control != nullptr, control != nullptr);
    if (!control) return;
    target = &met;
    if (pressed_) control->Press();
}

void Detection::aimTarget(engine::SceneObject* target) {
    // The same object is usually met for many frames; returning here starts the fade only when the
    // aim changes.
    if (target == target_) return;
    auto highlight = [](engine::SceneObject* o) -> ConstantHighlighting* {
        // The remembered target may have been destroyed since the last aim, so this is asked
        // before its components are. Objects without whenAimed are passed over, which leaves their
        // permanent outline on.
        if (!o || o->destroyed()) return nullptr;
        auto* h = o->getComponent<ConstantHighlighting>();
        return h && h->whenAimed && h->h ? h : nullptr;
    };
    if (ConstantHighlighting* old = highlight(target_)) old->h->constantOff();
    if (ConstantHighlighting* now = highlight(target)) now->h->constantOn(now->color);
    target_ = target;
}

int Detection::lockIndexOf(engine::SceneObject& met) {
    std::optional<int> i = engine::parseInt(met.name());
    if (i && validIndex(*i)) return *i;
    // The ray can meet the same object on every frame, so each misnamed one is remembered and
    // warned about once.
    if (std::find(misnamed_.begin(), misnamed_.end(), &met) == misnamed_.end()) {
        misnamed_.push_back(&met);
        log().warning("Detection: '" + met.name() + "' (tag \"" + met.tag() + "\") is not an index of the lock list");
    }
    return -1;
}

// The index must fit both lists, because entry i of DoorCon and entry i of Keys belong to the same
// lock.
bool Detection::validIndex(int index) const {
    return doorController && index >= 0 && static_cast<size_t>(index) < doorController->DoorCon.size() &&
           static_cast<size_t>(index) < Keys.size();
}

void Detection::showIndicator(int index, bool shown) {
    if (index >= 0 && static_cast<size_t>(index) < Keys.size()) engine::setActive(Keys[static_cast<size_t>(index)], shown);
}

void Detection::playOnce(const engine::AudioClip& clip) {
    // The clip is dropped, not queued, while the speaker is still playing another.
    if (speaker && !speaker->isPlaying()) speaker->PlayOneShot(clip);
}

// ---------------------------------------------------------------- doors, keys, locks

void Detection::DoorOpen_Close() {
    // Set even without a press, since it decides whether the touch button is offered on the next
    // frame.
    objectHit = hit.distance <= kNearReach;
    // A press swings the door once, however long it is held.
    if (!pressed_ || !hit.object) return;
    Door* door = hit.object->getComponent<Door>();
    if (!door) return;
    // Asked before Move starts, because Move raises RotationPending itself as its first step.
    if (!door->RotationPending) playOnce(doorOpenSound);
    startSequence(door->Move());
}

void Detection::KeyController(engine::SceneObject* key, int index) {
    if (hit.distance > kNearReach) {
        objectHit = false;
        return;
    }
    objectHit = true;
    // The index is checked again here because this method is also registered by name and may be
    // called without lockIndexOf.
    if (!buttonHit || !doorController || index < 0 || static_cast<size_t>(index) >= doorController->DoorCon.size()) return;
    engine::setActive(key, false);
    // This flag is what the lock helpers ask for; the indicator only shows it to the player.
    doorController->DoorCon[static_cast<size_t>(index)].keyPick = true;
    showIndicator(index, true);
}

// Gives the lowest index whose indicator is shown: with 2 and 3 shown it returns 2, and with none
// it returns -1.
int Detection::WhichIPick() {
    for (size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i] && Keys[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

bool Detection::Unlock_all_Lock() {
    // An empty list counts as locked; the loop alone would find no closed lock in it and open the
    // main door.
    if (!doorController || doorController->DoorCon.empty()) return false;
    for (const keyController& entry : doorController->DoorCon)
        if (!entry.lockUnlock) return false;
    return true;
}

// ---------------------------------------------------------------- the injection gun

void Detection::ThrowInjecion(engine::SceneObject* inj) {
    if (!inj || inj->destroyed()) return;
    // A copy is thrown, so the original stays with the gun and can be shown again by
    // offFullInjection.
    engine::SceneObject* dart = world().instantiate(*inj, inj->position(), inj->rotation());
    // The dart set with the button may ride hidden on the gun; the thrown copy is live.
    dart->setActive(true);
    if (auto* body = dart->getComponent<engine::Rigidbody>()) {
        // Physics must drive the body before the velocity is added, or the push would not carry
        // it.
        body->setKinematic(false);
        body->addVelocityChange(dart->forward() * kThrowSpeed);
    }
    engine::setActive(injection, false);
    engine::setActive(BtnInjection, false);
    // The text has to match the name registered for the method at the end of the file.
    invoke("offFullInjection", kGunAfterThrow);
}

void Detection::offFullInjection() {
    // The held dart is shown again while the gun goes away, because picking up a gun activates the
    // gun and its button but not the dart.
    engine::setActive(injection, true);
    engine::setActive(injectionGun, false);
}

// ---------------------------------------------------------------- contacts

void Detection::onControllerColliderHit(const engine::ControllerHit& contact) {
    if (!contact.object || !contact.object->compareTag("Stool")) return;
    // Contact can repeat frame after frame, so the shove is scaled by the frame time and adds up
    // with the time of touching, not with the frame rate.
    if (auto* body = contact.object->getComponent<engine::Rigidbody>())
        body->addVelocityChange(engine::Vec3(0, 0, kStoolShove * time().deltaTime()));
    playOnce(stoolDropSound);
    VormelDetection* enemy = nullptr;
    // Only the detection of the chosen item's variant hears the stool. Other items end here, after
    // the shove and the sound.
    switch (Preferences::Instance().Itemselected()) {
        case 0: enemy = vormelDetection; break;
        case 1: enemy = vormelDetection2; break;
        case 2: enemy = vormelDetection3; break;
        default: return;
    }
    if (enemy) enemy->VormelAlertPosition(contact.object->position());
}

void Detection::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.sceneObject();
    if (o.compareTag("Com")) {
        // A static flag, so it is raised without a reference to a GameManager object.
        GameManager::isLevelComplete = true;
        return;
    }
    if (o.compareTag("HorrorTrigger1"))
        engine::setActive(HorrorObj1, true);
    else if (o.compareTag("HorrorTrigger2"))
        engine::setActive(HorrorObj2, true);
    else
        return;
    // Reached only for the two scare tags; other triggers have returned above.
    startSequence(HorrorObjsOff());
}

engine::Sequence Detection::HorrorObjsOff() {
    co_await engine::seconds(kScareSeconds);
    // Both objects are hidden, whichever trigger started the wait. The figures are put back
    // afterwards, so that a later scare runs from the start point again.
    engine::setActive(HorrorObj1, false);
    engine::setActive(HorrorObj2, false);
    if (evlrun) evlrun->StartPositionAssign();
    if (evlrun1) evlrun1->StartPositionAssign1();
}

// ---------------------------------------------------------------- drawers and the notice

void Detection::Drawer_Open(engine::Animator* anim) {
    if (anim) anim->SetBool("on", true);
}

// Closing raises its own flag, "off", and does not touch the "on" flag that opening uses.
void Detection::Drawer_Close(engine::Animator* anim) {
    if (anim) anim->SetBool("off", true);
}

bool Detection::DrawerOpen(engine::Animator* anim) {
    // A missing animator counts as not open, and so does any state other than this one.
    bool open = anim && anim->currentStateName() == "Drawer_Open";
    log().info(open ? "True" : "False");
    return open;
}

// Shows the locked notice for the given seconds; it moves no door. While lockedUI is active,
// aimTable starts no second one.
engine::Sequence Detection::offDoor(float time) {
    engine::setActive(lockedUI, true);
    co_await engine::seconds(time);
    engine::setActive(lockedUI, false);
}

VORMEL_REGISTER(Detection) {
    type.field("Keys", &Detection::Keys);
    type.field("injectionGun", &Detection::injectionGun);
    type.field("injection", &Detection::injection);
    type.field("BtnInjection", &Detection::BtnInjection);
    type.field("touchControll", &Detection::touchControll);
    type.field("vormelDetection", &Detection::vormelDetection);
    type.field("vormelDetection2", &Detection::vormelDetection2);
    type.field("vormelDetection3", &Detection::vormelDetection3);
    type.field("doorController", &Detection::doorController);
    type.field("redAim", &Detection::redAim);
    type.field("greenAim", &Detection::greenAim);
    type.field("speaker", &Detection::speaker);
    type.field("stoolDropSound", &Detection::stoolDropSound);
    type.field("doorOpenSound", &Detection::doorOpenSound);
    type.field("HorrorObj1", &Detection::HorrorObj1);
    type.field("HorrorObj2", &Detection::HorrorObj2);
    type.field("evlrun", &Detection::evlrun);
    type.field("evlrun1", &Detection::evlrun1);
    type.field("lockedUI", &Detection::lockedUI);
    type.field("CrosshairTemplate", &Detection::CrosshairTemplate);
    type.field("Reach", &Detection::Reach);
    type.state("CrosshairTemplateInstance", &Detection::CrosshairTemplateInstance);
    type.state("buttonHit", &Detection::buttonHit);
    type.state("objectHit", &Detection::objectHit);
    type.state("aimAlert", &Detection::aimAlert);
    type.method("DoorButtonController", &Detection::DoorButtonController);
    type.method("AimAlertController", &Detection::AimAlertController);
    type.method("DoorOpen_Close", &Detection::DoorOpen_Close);
    type.method("KeyController", &Detection::KeyController);
    type.method("WhichIPick", &Detection::WhichIPick);
    type.method("Unlock_all_Lock", &Detection::Unlock_all_Lock);
    type.method("ThrowInjecion", &Detection::ThrowInjecion);
    type.method("offFullInjection", &Detection::offFullInjection);
    type.method("HorrorObjsOff", &Detection::HorrorObjsOff);
    type.method("Drawer_Open", &Detection::Drawer_Open);
    type.method("Drawer_Close", &Detection::Drawer_Close);
    type.method("DrawerOpen", &Detection::DrawerOpen);
    type.method("offDoor", &Detection::offDoor);
}
