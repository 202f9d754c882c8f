// What a level designer places to be seen: mesh renderers with their materials, and
// lights. The window's renderer (runtime/render/) draws them from the main camera (see
// engine/camera.h); headless runs keep them as data and draw nothing.
//
// A mesh renderer draws a primitive or a glTF 2.0 model of content/models/ on its object,
// scaled by `size` in the object's own space (so a renderer can match its collider's size
// without scaling the object) and moved by `center`. The object's `Material` colours it;
// without one it is a plain light grey. Hidden objects and disabled renderers draw nothing.
//
// The primitives fill a box of `size` centred on `center`: the box itself, the ellipsoid
// ("sphere") in it, the capsule and the cylinder standing along the object's y, the plane
// lying in its y = 0 and facing +y (size.x by size.z). A model is scaled by `size` along
// each axis (1, 1, 1 keeps it as made). Texture coordinates of the primitives are metres of
// their surface, so that `tiling` counts repeats per metre.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";  // "box", "sphere", "capsule", "cylinder", "plane"; ignored when `model` is set
    std::string model;         // a glTF file under content/models/ ("vormel.gltf"), "" for the primitive
    Vec3 size{1, 1, 1};        // metres along the object's own axes (a unit primitive scaled to it)
    Vec3 center{0, 0, 0};      // metres, in the object's own space
    bool castShadows = true;   // seen by the flashlight's shadow map
    // Level geometry that never moves (merged with the level's other static meshes of its
    // material). A renderer on an object with a static, solid collider and no rigid body
    // counts as static without it.
    bool isStatic = false;
};

// The look of the object's meshes.
class Material : public Component {
public:
    Color color{0.8f, 0.8f, 0.8f, 1};
    std::string texture;         // a PNG under content/textures/, by name without ".png"; "" for none
    Color emission{0, 0, 0, 1};  // light the surface gives off, unlit by anything (glowing eyes, the lock's light)
    Vec2 tiling{1, 1};           // texture repeats per metre of the surface
};

// A point light or a spot light shining along the object's forward (+z). A light with
// `flashlight` set is the player's torch: the window's F key switches it on and off, and
// it casts the frame's shadows.
//
// Room lights (all but the flashlight) light the static geometry through light baked into
// its vertices (again whenever a light changes) and moving objects per vertex, the four
// nearest to the eye; the flashlight lights per pixel.
//
// In scene files `type` is written "lightType" ({ "type": "Light", "lightType": "spot" }):
// the key "type" names the component itself.
class Light : public Component {
public:
    std::string type = "point";  // "point" or "spot"
    Color color{1, 1, 1, 1};
    float range = 6;  // metres; no light past it
    float intensity = 1;
    float spotAngle = 40;  // degrees, the full cone of a spot light
    bool flashlight = false;
};

// What the renderer culls by. A room is a box of `size` metres around its object (moved by
// `center`, not turned): what overlaps it belongs to it. A portal is an opening of `size`
// (width, height) metres in its object's x-y plane, centred on it, joining the rooms on
// either side (or a room and the outside, where no room is); it is shut while the object
// named `door` (its name, found anywhere in the scene; "" for none) is shown with its leaf
// lying in the opening.
// Seen from a room, the renderer draws that room, the rooms seen through its open portals
// (and on through theirs), and what lies in no room only when the outside is so seen; a
// camera in no room is outside. A scene without rooms is drawn whole.
class Room : public Component {
public:
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
};

class Portal : public Component {
public:
    Vec2 size{1, 2};
    std::string door;
};

}  // namespace engine
