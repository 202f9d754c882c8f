// Button: fires its handlers when a press is released over it (or its shortcut key is pressed).
#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    callHandlers(onClick, world(), "Button '" + sceneObject().path() + "'");
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::Button, Button) {
    type.field("interactable", &engine::Button::interactable);
    type.field("onClick", &engine::Button::onClick);
    type.field("shortcut", &engine::Button::shortcut);
    type.method("click", &engine::Button::click);
}
