// User-interface components the game writes to: labels and images.
// Layout, pointer input and drawing build on these same components.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A text label.
class Label : public Component {
public:
    std::string text;
    int fontSize = 24;        // points at the reference resolution
    Color color{1, 1, 1, 1};
};

// An image: a picture (a texture name, optionally "texture#region"), a colour and a fill
// amount (0..1, filled horizontally from the left).
class Image : public Component {
public:
    std::string picture;
    std::string overridePicture;  // shown instead of `picture` when set
    Color color{1, 1, 1, 1};
    float fillAmount = 1;

    const std::string& shownPicture() const { return overridePicture.empty() ? picture : overridePicture; }
};

}  // namespace engine
