// Image: picture, colour and fill amount of an element.
#include "engine/ui.h"

VORMEL_REGISTER_AS(engine::Image, Image) {
    type.field("picture", &engine::Image::picture);
    type.field("overridePicture", &engine::Image::overridePicture);
    type.field("color", &engine::Image::color);
    type.field("fillAmount", &engine::Image::fillAmount);
    type.field("raycastTarget", &engine::Image::raycastTarget);
}
