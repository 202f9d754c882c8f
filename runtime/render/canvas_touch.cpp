// The canvas painter's touch overlay (the drawn zones and the stick, where the overlay
// component places them, at the player's touch opacity), the captions band and the
// platform's notice (a band at the top: progress that cannot be saved).
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/touch_controls.h"
#include "runtime/audio/captions.h"
#include "runtime/render/canvas_fonts.h"
#include "runtime/render/canvas_painter.h"
#include "runtime/render/canvas_style.h"
#include "runtime/render/texture_cache.h"

namespace runtime {

using engine::Color;
using engine::Vec2;
using namespace canvas_style;

namespace {

// Paints the touch zones, the stick, the caption band and the notice band into an ImGui draw list.
// Zones and stick get their places in UI pixels from the touch controls, and `map_` turns these
// into drawable pixels with y downwards; the player's touch opacity, held here to 0..1, multiplies
// their alphas. Captions and notice both go through drawTextBand(), which wraps and measures the
// text before it paints. Shapes are added back to front, because a draw list paints in the order
// of its calls.
float opacity(const engine::Context& context) { return std::clamp(context.settings.touchOpacity, 0.0f, 1.0f); }

}  // namespace

// The radius is that of the largest circle inside the rectangle: 200 by 160 gives 80. When it
// returns false, `centre` and `radius` are left as they were.
bool CanvasPainter::stickOnScreen(const engine::TouchControls& controls, Vec2& centre, float& radius) const {
    engine::ScreenRect r = controls.stickScreenRect();
    Vec2 size = r.size();
    if (size.x <= 0 || size.y <= 0) return false;
    centre = r.centre();
    radius = std::min(size.x, size.y) * 0.5f;
    return true;
}

void CanvasPainter::drawZones(ImDrawList& dl, const engine::TouchControls& controls, int index) {
    if (!controls.visible()) return;
    const UiElement& e = layout_.elements()[static_cast<size_t>(index)];
    float op = opacity(context_);
    // The ring follows the overlay element's own canvas scale but never gets thinner than one
    // pixel: at a combined scale of 0.2, 3 units would be 0.6 and become 1.
    float ring = std::max(1.0f, kZoneRingWidth * e.scale * map_.sy);
    float px = fonts_->bakeSize(kZoneLabelSize * uiScale() * map_.sy, true);
    ImFont* font = fonts_->font(px, true);
    for (int i = 0; i < controls.zoneCount(); ++i) {
        const engine::TouchZone& z = controls.zones[static_cast<size_t>(i)];
        if (!z.drawn) continue;
        engine::ScreenRect r = controls.zoneScreenRect(i);
        // The y axis flips, so the rectangle's upper edge (max.y) gives the smaller drawable y.
        // With a height of 720 and sy 1, a zone from y 100 to 200 runs from 520 to 620.
        ImVec2 a(map_.x(r.min.x), map_.y(r.max.y)), b(map_.x(r.max.x), map_.y(r.min.y));
        if (b.x <= a.x || b.y <= a.y) continue;
        bool pressed = controls.zonePressed(i);
        ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
        dl.AddCircleFilled(c, radius, color(Color(0.05f, 0.05f, 0.06f, (pressed ? kZonePressedFill : kZoneFill) * op)));
        // A stroke is centred on its radius, so half the ring's width is taken off to keep its
        // outer edge on the fill's edge.
        dl.AddCircle(c, radius - ring * 0.5f, color(Color(0.92f, 0.9f, 0.86f, kZoneRing * op)), 0, ring);
        if (pressed) dl.AddCircleFilled(c, radius - ring, color(Color(0.9f, 0.85f, 0.8f, 0.25f * op)));
        if (font && !z.name.empty()) {
            // Small zones shrink their name to fit: a radius of 30 pixels allows at most 16.5,
            // whatever size was baked. The text is then measured at that same size, or it would
            // sit off centre.
            float size = std::min(px, radius * 0.55f);
            ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, z.name.c_str());
            dl.AddText(font, size, ImVec2(std::round(c.x - t.x * 0.5f), std::round(c.y - size * 0.5f)),
                       color(Color(0.95f, 0.93f, 0.9f, op)), z.name.c_str());
        }
        ++stats_.zones;
    }
}

void CanvasPainter::drawStick(ImDrawList& dl, const engine::TouchControls& controls, int) {
    if (!controls.visible()) return;
    Vec2 centre;
    float radius = 0;
    if (!stickOnScreen(controls, centre, radius)) return;
    float op = opacity(context_);
    ImVec2 c(map_.x(centre.x), map_.y(centre.y));
    // Only the vertical scale is applied to the radius, so the stick stays round even when sx and
    // sy differ.
    float r = radius * map_.sy;
    float ring = std::max(1.0f, kZoneRingWidth * uiScale() * map_.sy);
    // The base: the stick element's picture where the overlay places the stick (mirrored
    // and sized by the settings), else a ring.
    const engine::Image* picture = controls.stick ? controls.stick->getComponent<engine::Image>() : nullptr;
    if (picture && picture->enabled() && !picture->shownPicture().empty()) {
        const std::string& name = picture->shownPicture();
        // The texture is looked up by the part of the name before '#'. Without a '#', find() gives
        // npos and substr() keeps the whole name.
        auto tex = static_cast<uintptr_t>(textures_.texture(name.substr(0, name.find('#'))));
        Color tint = picture->color;
        tint.w *= op;
        // The v coordinates run from 1 at the top to 0 at the bottom, which turns the picture over
        // vertically.
        dl.AddImage(reinterpret_cast<ImTextureID>(tex), ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), ImVec2(0, 1),
                    ImVec2(1, 0), color(tint));
    } else {
        dl.AddCircleFilled(c, r, color(Color(0.05f, 0.05f, 0.06f, kZoneFill * op)));
        dl.AddCircle(c, r - ring * 0.5f, color(Color(0.92f, 0.9f, 0.86f, kZoneRing * op)), 0, ring);
    }
    Vec2 v = controls.stickValue();
    // The knob's centre travels only 0.58 of the radius, so at full deflection its rim just meets
    // the base's: with r = 100, 58 of travel plus a knob radius of 42. y is subtracted because
    // drawable y grows downwards.
    ImVec2 k(c.x + v.x * r * (1 - kKnobFraction), c.y - v.y * r * (1 - kKnobFraction));
    float kr = r * kKnobFraction;
    dl.AddCircleFilled(k, kr, color(Color(0.85f, 0.82f, 0.78f, 0.55f * op)));
    dl.AddCircle(k, kr, color(Color(1, 1, 1, 0.8f * op)), 0, ring * 0.75f);
    ++stats_.zones;
}

void CanvasPainter::drawCaptions(ImDrawList& dl) {
    if (!captions_ || !context_.settings.captions) return;
    std::vector<Caption> lines = captions_->visible();
    // Without this return drawTextBand() would still paint a small bare band, since its padding
    // does not depend on there being rows.
    if (lines.empty()) return;
    std::vector<std::string> texts;
    for (const Caption& c : lines) texts.push_back(c.text);
    float scale = uiScale() * map_.sy;
    drawTextBand(dl, texts, map_.height - kCaptionBottom * scale, false, Color(0, 0, 0, kCaptionBandAlpha));
    stats_.captions = static_cast<int>(lines.size());
}

void CanvasPainter::drawNotice(ImDrawList& dl) {
    const std::string& notice = context_.app.notice();
    stats_.notice = !notice.empty();
    if (notice.empty()) return;
    drawTextBand(dl, {notice}, kNoticeTop * uiScale() * map_.sy, true, Color(0.45f, 0.05f, 0.05f, kNoticeBandAlpha));
}

// Texts wrapped to the caption width, centred, over a band whose bottom (or, `fromTop`,
// top) edge is at `edgeY` drawable pixels from the top.
void CanvasPainter::drawTextBand(ImDrawList& dl, const std::vector<std::string>& texts, float edgeY, bool fromTop, Color band) {
    float scale = uiScale() * map_.sy;
    float px = fonts_->bakeSize(kCaptionSize * scale);
    ImFont* font = fonts_->font(px);
    if (!font) return;
    float maxWidth = kCaptionMaxWidth * scale, pad = kCaptionPadding * scale;
    struct Row {
        std::string text;
        float width;
    };
    std::vector<Row> rows;
    for (const std::string& text : texts) {
        const char* s = text.c_str();
        const char* end = s + text.size();
        while (s < end) {
            // ImGui wants a scale relative to the font's own size here, not a pixel size, hence
            // the division.
            const char* wrap = font->CalcWordWrapPositionA(px / font->FontSize, s, end, maxWidth);
            // Take at least one byte per pass; otherwise a wrap position that does not move would
            // keep this loop running for ever.
            if (wrap == s) ++wrap;
            std::string row(s, wrap);
            while (!row.empty() && row.back() == ' ') row.pop_back();
            // Measured after the trailing spaces are gone, so they neither widen the band nor push
            // the row off centre.
            rows.push_back(Row{row, font->CalcTextSizeA(px, FLT_MAX, 0, row.c_str()).x});
            s = wrap;
            while (s < end && *s == ' ') ++s;
        }
    }
    float width = 0;
    for (const Row& r : rows) width = std::max(width, r.width);
    // Rows are 1.2 text sizes apart: at 26 pixels that is 31.2, so two rows need 62.4.
    float lineHeight = px * 1.2f;
    float height = lineHeight * static_cast<float>(rows.size());
    float cx = static_cast<float>(ImGui::GetIO().DisplaySize.x) * 0.5f;
    float bottom = fromTop ? edgeY + height + pad * 0.5f : edgeY;
    ImVec2 a(cx - width * 0.5f - pad, bottom - height - pad), b(cx + width * 0.5f + pad, bottom + pad * 0.5f);
    dl.AddRectFilled(a, b, color(band), 4 * scale);
    float y = a.y + pad;
    for (const Row& r : rows) {
        dl.AddText(font, px, ImVec2(std::round(cx - r.width * 0.5f), std::round(y)), color(Color(0.96f, 0.95f, 0.9f, 1)),
                   r.text.c_str());
        y += lineHeight;
    }
}

}  // namespace runtime
