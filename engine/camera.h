// Cameras: a scene object's view with a vertical field of view, and the main camera's
// ray through a viewport point.
//
// The main camera is the shown and enabled camera of the highest `depth` on an object
// tagged "MainCamera"; when no such camera is shown, the shown and enabled camera of the
// highest `depth` (a hiding place's camera while the player is off). Equal depths: the
// first in the order the objects were made. The view looks along the object's forward
// (+z) with its up (+y); the aspect ratio is the window's (the UI's screen size, 16:9
// without a UI).
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class World;

// A ray: an origin and a unit direction.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;      // degrees, vertical
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres
    int depth = 0;               // the main camera is the one of the highest depth

    // Width over height of the view.
    float aspect() const;
    // The ray from the near plane through a viewport point ((0, 0) bottom-left, (1, 1)
    // top-right), as the engine gives it: it starts on the near plane.
    Ray viewportPointToRay(Vec2 viewport) const;

    // The main camera of a world, or nullptr.
    static Camera* main(const World& world);
};

// The main camera's ray through a viewport point; false (and `out` untouched) when the
// world has no main camera.
bool mainCameraRay(const World& world, Vec2 viewport, Ray& out);

}  // namespace engine
