// Lets Vormel open the doors in its way: a ray straight ahead finds a door at rest
// within 5 m and swings it to its other state; 3 s later it swings it back.
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/physics.h"
#include "engine/sequence.h"

class Door;

class VormelDoorController : public engine::Component {
public:
    static constexpr float kRayLength = 10;    // metres
    static constexpr float kOpenDistance = 5;  // metres
    static constexpr float kCloseAfter = 3;    // seconds

    engine::AudioClip doorSound;  // played on the door's own audio source, heard from where the door is

    engine::RaycastHit hit;  // the last door ray's result

    void update() override;
    engine::Sequence offDoor(Door* door);
};
