// The canvas's look where the scene gives only a colour: how buttons shade, light, press
// and grey out, how the touch overlay and the captions are drawn. Sizes are canvas units
// of the reference resolution (1280 x 720). Depends on Dear ImGui's colour type only.
#pragma once

#include <imgui.h>

#include <algorithm>

#include "engine/math.h"

namespace runtime::canvas_style {

// Buttons without a picture.
constexpr float kButtonBorder = 2;       // canvas units
constexpr float kFaceTop = 0.10f;        // the face's top is this much lighter
constexpr float kFaceBottom = 0.30f;     // and its bottom this much darker
constexpr float kHoverLighten = 0.14f;   // under the mouse
constexpr float kPressedDarken = 0.35f;  // held down

// The touch overlay: ring and fill alphas at full touch opacity.
constexpr float kZoneRing = 0.85f;
constexpr float kZoneFill = 0.22f;
constexpr float kZonePressedFill = 0.5f;
constexpr float kZoneRingWidth = 3;     // canvas units
constexpr float kZoneLabelSize = 22;    // canvas units
constexpr float kKnobFraction = 0.42f;  // the stick's knob, of its radius

// Captions: the text, the band behind it and where it sits.
constexpr float kCaptionSize = 26;       // canvas units
constexpr float kCaptionBottom = 40;     // the band's bottom edge above the screen's
constexpr float kCaptionMaxWidth = 640;  // wider lines wrap
constexpr float kCaptionPadding = 12;
constexpr float kCaptionBandAlpha = 0.7f;
// The platform's notice: a band of the captions' text at the top of the screen.
constexpr float kNoticeTop = 16;  // the band's top edge below the screen's
constexpr float kNoticeBandAlpha = 0.9f;

inline engine::Color clamp01(engine::Color c) { return glm::clamp(c, engine::Color(0), engine::Color(1)); }

inline ImU32 color(const engine::Color& c) {
    engine::Color k = clamp01(c);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(k.x, k.y, k.z, k.w));
}

// Towards white (rgb) by `t`, alpha kept.
inline engine::Color lighten(engine::Color c, float t) {
    return engine::Color(c.x + (1 - c.x) * t, c.y + (1 - c.y) * t, c.z + (1 - c.z) * t, c.w);
}
inline engine::Color darken(engine::Color c, float t) { return engine::Color(c.x * (1 - t), c.y * (1 - t), c.z * (1 - t), c.w); }
inline float luminance(const engine::Color& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }
// Grey, darker and half seen: a button that cannot be pressed.
inline engine::Color disabled(engine::Color c) {
    float l = luminance(c) * 0.7f;
    return engine::Color(l, l, l, c.w * 0.55f);
}
// A dull, warm edge lighter than the face; brighter and redder while pressed.
inline engine::Color border(engine::Color c) {
    engine::Color k = lighten(c, 0.38f);
    return engine::Color(k.x, k.y * 0.9f, k.z * 0.85f, std::min(1.0f, c.w));
}
inline engine::Color pressedBorder(engine::Color c) {
    engine::Color k = lighten(c, 0.55f);
    return engine::Color(k.x, k.y * 0.75f, k.z * 0.7f, std::min(1.0f, c.w));
}

}  // namespace runtime::canvas_style
