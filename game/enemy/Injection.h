// The injection dart: when it meets Vormel, the enemy variant of the chosen character
// item drops as a lifeless body, a countdown runs on screen, and when it reaches zero
// Vormel stands again where it fell and the dart is gone.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/sequence.h"
#include "engine/ui.h"

class Injection : public engine::Component {
public:
    float vormelRespawnTime = 10;                  // seconds of a knock-out; counts down during one
    engine::SceneObject* VormelRagdoll = nullptr;  // body templates of variants 1, 2, 3
    engine::SceneObject* VormelRagdoll2 = nullptr;
    engine::SceneObject* VormelRagdoll3 = nullptr;
    engine::SceneObject* CountDownUI = nullptr;  // the countdown display
    engine::SceneObject* CountDownUI2 = nullptr;
    engine::Label* counter = nullptr;       // shows the time left
    engine::SceneObject* Vormel = nullptr;  // enemy variants 1, 2, 3
    engine::SceneObject* Vormel2 = nullptr;
    engine::SceneObject* Vormel3 = nullptr;
    bool startReSpwan = false;  // a knock-out is running

    void onTriggerEnter(engine::Collider& other) override;
    void update() override;
    engine::Sequence reSpwanVormel(float time);

private:
    bool respawnStarted_ = false;
    // The body template and the enemy object of the chosen item; false for other items.
    bool variant(engine::SceneObject*& body, engine::SceneObject*& enemy) const;
};
