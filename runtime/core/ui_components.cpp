// Registration of the basic user-interface components.
#include "engine/reflect.h"
#include "engine/ui.h"

// Binds the field names of the label and the image to their members, so that code working through
// the type registration can reach them by name.
VORMEL_REGISTER_AS(engine::Label, Label) {
    type.field("text", &engine::Label::text);
    type.field("fontSize", &engine::Label::fontSize);
    type.field("color", &engine::Label::color);
}

VORMEL_REGISTER_AS(engine::Image, Image) {
    type.field("picture", &engine::Image::picture);
    type.field("overridePicture", &engine::Image::overridePicture);
    type.field("color", &engine::Image::color);
    type.field("fillAmount", &engine::Image::fillAmount);
}
