// What a level designer places to be seen: mesh renderers with their materials, and
// lights. The window's renderer (runtime/render/) draws them from the main camera (see
// engine/camera.h); headless runs keep them as data and draw nothing.
//
// A mesh renderer draws a primitive or a glTF 2.0 model of content/models/ on its object,
// scaled by `size` in the object's own space (so a renderer can match its collider's size
// without scaling the object) and moved by `center`. The object's `Material` colours it;
// without one it is a plain light grey. Hidden objects and disabled renderers draw nothing.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";   // "box", "sphere", "capsule", "cylinder", "plane"; ignored when `model` is set
    std::string model;          // a glTF file under content/models/ ("vormel.gltf"), "" for the primitive
    Vec3 size{1, 1, 1};         // metres along the object's own axes (a unit primitive scaled to it)
    Vec3 center{0, 0, 0};       // metres, in the object's own space
    bool castShadows = true;    // seen by the flashlight's shadow map
};

// The look of the object's meshes.
class Material : public Component {
public:
    Color color{0.8f, 0.8f, 0.8f, 1};
    std::string texture;        // a PNG under content/textures/, by name without ".png"; "" for none
    Color emission{0, 0, 0, 1}; // light the surface gives off, unlit by anything (glowing eyes, the lock's light)
    Vec2 tiling{1, 1};          // texture repeats per metre of the surface
};

// A point light or a spot light shining along the object's forward (+z). A light with
// `flashlight` set is the player's torch: the window's F key switches it on and off, and
// it casts the frame's shadows.
class Light : public Component {
public:
    std::string type = "point";  // "point" or "spot"
    Color color{1, 1, 1, 1};
    float range = 6;             // metres; no light past it
    float intensity = 1;
    float spotAngle = 40;        // degrees, the full cone of a spot light
    bool flashlight = false;
};

}  // namespace engine
