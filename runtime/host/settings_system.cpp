// Applies the field-of-view setting to the main cameras (see settings_system.h).
#include "runtime/host/settings_system.h"

#include <functional>

#include "engine/camera.h"
#include "engine/context.h"

namespace runtime {

// Keeps the tagged cameras in step with the field-of-view setting: beginFrame() walks the object
// tree only when the setting differs from the value last applied, while a scene load applies it
// without comparing.
void SettingsSystem::beginFrame() {
    if (world_.context().settings.fieldOfView != applied_) apply();
}

void SettingsSystem::apply() {
    applied_ = world_.context().settings.fieldOfView;
    // Held in a std::function so that the lambda can call itself for the children.
    std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
        if (o.compareTag("MainCamera"))
            for (engine::Camera* camera : o.getComponents<engine::Camera>()) camera->fieldOfView = applied_;
        for (engine::SceneObject* child : o.children()) visit(*child);
    };
    for (engine::SceneObject* root : world_.roots()) visit(*root);
}

}  // namespace runtime
