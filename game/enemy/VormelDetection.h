// Vormel's sight and deadly reach: a fan of 18 rays every frame; a ray that meets the
// player makes Vormel laugh (when its source is silent) and chase the player's position,
// and within 1.5 m Vormel stops, both turn to face each other, the attack starts and the
// player dies 1 s later. The death is told to the day counter by `playerDead`.
#pragma once

#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/navigation.h"
#include "engine/physics.h"

class VormelDetection : public engine::Component {
public:
    // The player has been killed and the death is not yet handled. Set by the death,
    // read and cleared by the day counter; it keeps its value across scene loads.
    static bool playerDead;

    static constexpr float kAttackDistance = 1.5f;  // metres

    engine::SceneObject* bloodScreen = nullptr;      // shown when the player dies
    engine::SceneObject* ragdollTemplate = nullptr;  // the dead body, copied where the player stood
    engine::SceneObject* mainCam = nullptr;          // hidden when the player dies
    engine::SceneObject* controll = nullptr;         // hidden when an attack begins
    engine::AudioClip vormelLough;                   // laugh on seeing the player
    engine::AudioClip hardLoughing;                  // laugh when the player dies
    engine::AudioSource* source = nullptr;           // plays both, as one-shots
    engine::SceneObject* rayDrawPos = nullptr;       // ray origin; its facing is the fan's 0 degrees
    engine::SceneObject* player = nullptr;           // chase and attack target
    float rayDistance = 10;                          // metres, every sight ray

    engine::RaycastHit hit;    // the last ray's result
    bool playerDeath = false;  // this component has scheduled the death
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;

    void start() override;
    void update() override;

    void _360Ray();
    void rayCaster(float rayAngle);  // degrees, positive turns right seen from above
    void AttackVormel();
    void PlayerDeath();
    void VormelAlertPosition(engine::Vec3 pos);
    void TriggerEnter(engine::Collider* body);

private:
    // One sight ray and what follows from it (rayCaster's steps after the direction).
    void castSightRay(const engine::Vec3& origin, const engine::Vec3& direction);
};
