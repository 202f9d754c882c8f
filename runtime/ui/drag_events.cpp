// DragEvents: the begin-drag, drag and end-drag handlers of an element.
#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

// Activity is checked anew at each phase, so an element that goes inactive between begin and end
// runs its begin handlers but not its end handlers.
void DragEvents::beginDrag() {
    if (isActiveAndEnabled()) callHandlers(onBeginDrag, world(), "DragEvents '" + sceneObject().path() + "'");
}

void DragEvents::drag() {
    if (isActiveAndEnabled()) callHandlers(onDrag, world(), "DragEvents '" + sceneObject().path() + "'");
}

// A handler that must undo what onBeginDrag did cannot count on running here if the element was
// disabled mid-drag.
void DragEvents::endDrag() {
    if (isActiveAndEnabled()) callHandlers(onEndDrag, world(), "DragEvents '" + sceneObject().path() + "'");
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::DragEvents, DragEvents) {
    type.field("onBeginDrag", &engine::DragEvents::onBeginDrag);
    type.field("onDrag", &engine::DragEvents::onDrag);
    type.field("onEndDrag", &engine::DragEvents::onEndDrag);
}
