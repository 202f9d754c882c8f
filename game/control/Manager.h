// Ends the intro of a gameplay scene: the intro camera goes off and the player, its
// camera, the on-screen controls and the gameplay panel come on. Called when the intro
// camera's animation ends (or from a button).
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class Manager : public engine::Component {
public:
    engine::SceneObject* animCam = nullptr;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* gameplaypanel = nullptr;
    engine::SceneObject* mainCam = nullptr;
    engine::SceneObject* joyStick = nullptr;

    void startGame();
};
