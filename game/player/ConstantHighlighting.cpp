/*
 * Finds or adds the outline in awake, so that start can use it; outlines with whenAimed set are
 * left to Detection::aimTarget.
 */
#include "game/player/ConstantHighlighting.h"

#include "engine/object.h"
#include "engine/reflect.h"

void ConstantHighlighting::awake() {
    h = sceneObject().getComponent<engine::Outline>();
    if (!h) h = sceneObject().addComponent<engine::Outline>();
}

void ConstantHighlighting::start() {
    if (h && !whenAimed) h->constantOnImmediate(color);
}

VORMEL_REGISTER(ConstantHighlighting) {
    type.field("color", &ConstantHighlighting::color);
    type.field("whenAimed", &ConstantHighlighting::whenAimed);
}
