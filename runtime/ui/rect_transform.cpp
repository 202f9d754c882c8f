// RectTransform: an element's rectangle within its parent's.
#include "engine/ui.h"

// UiLayout::place combines these: anchors are fractions of the parent's rectangle, pivot one of
// the element's own, size and position canvas units.
VORMEL_REGISTER_AS(engine::RectTransform, RectTransform) {
    type.field("anchorMin", &engine::RectTransform::anchorMin);
    type.field("anchorMax", &engine::RectTransform::anchorMax);
    type.field("pivot", &engine::RectTransform::pivot);
    type.field("size", &engine::RectTransform::size);
    type.field("position", &engine::RectTransform::position);
}
