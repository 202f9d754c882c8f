/*
 * Knocks the tagged enemy out on contact and brings it back after a wait. The trigger handler
 * swaps the enemy for a temporary body and raises startReSpwan. The next update sees that flag,
 * starts the waiting sequence once and from then on lowers the time on the label. The sequence
 * keeps its own wait, so the label only displays the countdown and does not end it.
 */
#include "game/enemy/Injection.h"

#include "engine/format.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/world.h"
#include "state/Preferences.h"

// On false both outputs stay untouched, so callers set them to null first. On true either may
// still be null when its scene field is unset.
bool Injection::variant(engine::SceneObject*& body, engine::SceneObject*& enemy) const {
    switch (Preferences::Instance().Itemselected()) {
        case 0:
            body = VormelRagdoll;
            enemy = Vormel;
            return true;
        case 1:
            body = VormelRagdoll2;
            enemy = Vormel2;
            return true;
        case 2:
            body = VormelRagdoll3;
            enemy = Vormel3;
            return true;
        default: return false;
    }
}

void Injection::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& met = other.sceneObject();
    if (!met.compareTag("Vormel")) return;
    engine::SceneObject* bodyTemplate = nullptr;
    engine::SceneObject* enemy = nullptr;
    // Tested before anything changes, so an item without a variant leaves the enemy standing.
    if (!variant(bodyTemplate, enemy)) return;
    log().info("Injection Hit");
    met.setActive(false);
    if (bodyTemplate) {
        engine::SceneObject* body = world().instantiate(*bodyTemplate, met.position(), met.rotation());
        body->setActive(true);
        world().destroy(body, vormelRespawnTime);
    }
    startReSpwan = true;
    if (CountDownUI) CountDownUI->setActive(true);
    if (CountDownUI2) CountDownUI2->setActive(true);
}

void Injection::update() {
    if (!startReSpwan) return;
    // Taken before the subtraction so that the sequence waits the full time: 10 s, not 9.98 s
    // after a 0.02 s frame.
    float atFrameStart = vormelRespawnTime;
    vormelRespawnTime -= time().deltaTime();
    if (counter) counter->text = engine::formatF1(vormelRespawnTime);
    // Without this flag a new sequence would start on each frame of the countdown.
    if (!respawnStarted_) {
        respawnStarted_ = true;
        startSequence(reSpwanVormel(atFrameStart));
    }
}

engine::Sequence Injection::reSpwanVormel(float time) {
    co_await engine::seconds(time);
    engine::SceneObject* bodyTemplate = nullptr;
    engine::SceneObject* enemy = nullptr;
    if (variant(bodyTemplate, enemy) && enemy) enemy->setActive(true);
    if (CountDownUI) CountDownUI->setActive(false);
    if (CountDownUI2) CountDownUI2->setActive(false);
    // Comes last because the sequence belongs to a component of this very object.
    world().destroy(&sceneObject());
}

VORMEL_REGISTER(Injection) {
    type.field("vormelRespawnTime", &Injection::vormelRespawnTime);
    type.field("VormelRagdoll", &Injection::VormelRagdoll);
    type.field("VormelRagdoll2", &Injection::VormelRagdoll2);
    type.field("VormelRagdoll3", &Injection::VormelRagdoll3);
    type.field("CountDownUI", &Injection::CountDownUI);
    type.field("CountDownUI2", &Injection::CountDownUI2);
    type.field("counter", &Injection::counter);
    type.field("Vormel", &Injection::Vormel);
    type.field("Vormel2", &Injection::Vormel2);
    type.field("Vormel3", &Injection::Vormel3);
    type.state("startReSpwan", &Injection::startReSpwan);
    type.method("reSpwanVormel", &Injection::reSpwanVormel);
}
