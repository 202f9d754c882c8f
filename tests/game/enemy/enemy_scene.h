// Small scenes with Vormel for the enemy tests.
#pragma once

#include "tests/fixtures/world_fixture.h"

namespace scene {

// Vormel at the origin facing +z, eyes 1 m up; the player's capsule (radius 0.3) stands
// at `player`. No floor: nothing moves unless a test moves it.
inline json vormelAndPlayer(json player, json extra = json::array()) {
    json vormel =
        object("Vormel", vec(0, 0, 0),
               json::array({json{{"type", "NavMeshAgent"}}, json{{"type", "Animator"}, {"controller", "vormel"}},
                            json{{"type", "CapsuleCollider"}, {"radius", 0.4f}, {"height", 2}, {"center", vec(0, 1, 0)}},
                            json{{"type", "AudioSource"}},
                            json{{"type", "VormelDetection"},
                                 {"rayDrawPos", "@Vormel/Eyes"},
                                 {"player", "@Player"},
                                 {"source", "@Vormel"},
                                 {"vormelLough", "vormel_laugh"},
                                 {"hardLoughing", "vormel_hard_laugh"},
                                 {"rayDistance", 12},
                                 {"bloodScreen", "@BloodScreen"},
                                 {"mainCam", "@Player/Camera"},
                                 {"controll", "@Controls"},
                                 {"ragdollTemplate", "@Templates/PlayerBody"}}}),
               json::array({object("Eyes", vec(0, 1, 0))}));
    vormel["tag"] = "Vormel";
    json p =
        object("Player", player,
               json::array({json{{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.8f}, {"center", vec(0, 0.9f, 0)}}}),
               json::array({object("Camera", vec(0, 1.6f, 0))}));
    p["tag"] = "Player";
    json blood = object("BloodScreen");
    blood["active"] = false;
    json templates = object("Templates", vec(0, 0, 0), json::array(), json::array({object("PlayerBody")}));
    templates["active"] = false;
    json all = json::array({vormel, p, blood, object("Controls"), templates});
    for (auto& e : extra) all.push_back(e);
    return all;
}

// A point `distance` metres from the eyes' foot along the fan angle `degrees`.
inline json atAngle(float degrees, float distance) {
    float r = degrees * 3.1415927f / 180;
    return vec(distance * std::sin(r), 0, distance * std::cos(r));
}

}  // namespace scene
