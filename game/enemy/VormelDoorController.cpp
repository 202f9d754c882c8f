/*
 * Casts one ray a frame along the object's facing and starts the movement of a near door that is
 * at rest. The opening and the delayed second movement both run as sequences on this component.
 * Door keeps the direction and the RotationPending flag.
 */
#include "game/enemy/VormelDoorController.h"

#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "game/house/Door.h"

void VormelDoorController::update() {
    engine::Physics* physics = this->physics();
    if (!physics) return;
    engine::SceneObject& self = sceneObject();
    engine::RayQuery query;
    query.origin = self.position();
    query.direction = self.forward();
    query.maxDistance = kRayLength;
    if (!physics->raycast(query, hit)) {
        hit = {};
        return;
    }
    if (hit.object->compareTag("Door") && hit.distance <= kOpenDistance) {
        Door* door = hit.object->getComponent<Door>();
        // Move holds RotationPending while the door swings, so the ray does not restart it on
        // every frame.
        if (door && !door->RotationPending) {
            auto* source = hit.object->getComponent<engine::AudioSource>();
            // A creak still sounding on that door is not started over.
            if (source && !doorSound.empty() && !source->isPlaying()) source->PlayOneShot(doorSound);
            startSequence(door->Move());
            // The delay counts from the start of the swing, not its end.
            startSequence(offDoor(door));
        }
    }
    physics->drawRay(self.position(), self.forward() * kRayLength, engine::Color(1, 0, 0, 1));
}

engine::Sequence VormelDoorController::offDoor(Door* door) {
    co_await engine::seconds(kCloseAfter);
    if (door) startSequence(door->Move());
}

VORMEL_REGISTER(VormelDoorController) {
    type.field("doorSound", &VormelDoorController::doorSound);
    type.method("offDoor", &VormelDoorController::offDoor);
}
