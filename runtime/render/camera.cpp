// Cameras and the main camera's viewport ray. Depends on the engine's world and UI only.
#include "engine/camera.h"

#include <cmath>

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

void collect(SceneObject& o, std::vector<Camera*>& out) {
    if (!o.activeInHierarchy()) return;
    for (Camera* c : o.getComponents<Camera>())
        if (c->enabled()) out.push_back(c);
    for (SceneObject* child : o.children()) collect(*child, out);
}

Camera* deepest(const std::vector<Camera*>& cameras) {
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace

float Camera::aspect() const {
    if (const UI* ui = this->ui()) {
        Vec2 s = ui->screenSize();
        if (s.x > 0 && s.y > 0) return s.x / s.y;
    }
    return 16.0f / 9.0f;
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    float h = std::tan(glm::radians(fieldOfView) * 0.5f);
    Vec3 local((viewport.x * 2 - 1) * h * aspect(), (viewport.y * 2 - 1) * h, 1);
    const SceneObject& o = sceneObject();
    Ray ray;
    ray.direction = glm::normalize(o.rotation() * local);
    // The near plane lies `nearClipPlane` ahead along the view's forward axis.
    ray.origin = o.position() + o.rotation() * (local * nearClipPlane);
    return ray;
}

Camera* Camera::main(const World& world) {
    // The tagged objects first: a scan of tags, cheap enough for every frame.
    std::vector<Camera*> cameras;
    for (SceneObject* o : world.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) cameras.push_back(c);
    if (Camera* c = deepest(cameras)) return c;
    for (SceneObject* root : world.roots()) collect(*root, cameras);
    return deepest(cameras);
}

bool mainCameraRay(const World& world, Vec2 viewport, Ray& out) {
    Camera* c = Camera::main(world);
    if (!c) return false;
    out = c->viewportPointToRay(viewport);
    return true;
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::Camera, Camera) {
    type.field("fieldOfView", &engine::Camera::fieldOfView);
    type.field("nearClipPlane", &engine::Camera::nearClipPlane);
    type.field("farClipPlane", &engine::Camera::farClipPlane);
    type.field("depth", &engine::Camera::depth);
}
