// Canvas: the root of a UI laid out on a reference resolution.
#include "engine/ui.h"

VORMEL_REGISTER_AS(engine::Canvas, Canvas) {
    type.field("referenceResolution", &engine::Canvas::referenceResolution);
    type.field("match", &engine::Canvas::match);
    type.field("fit", &engine::Canvas::fit);
    type.field("sortOrder", &engine::Canvas::sortOrder);
}
