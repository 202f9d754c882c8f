// The canvas painter: the frame (layout, fonts, ImGui's frame and its OpenGL3 draw), the
// pressed state of buttons, images and labels. The overlay and captions are in
// canvas_touch.cpp.
#include "runtime/render/canvas_painter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/touch_controls.h"
#include "engine/world.h"
#include "runtime/audio/captions.h"
#include "runtime/render/canvas_fonts.h"
#include "runtime/render/canvas_style.h"
#include "runtime/render/texture_cache.h"
#include "runtime/ui/ui_backend.h"

namespace runtime {

using engine::Vec2;

// Draws the game's UI through a Dear ImGui context of its own and remembers which buttons the
// pointers hold. drawOverlay runs the frame in a fixed order: lay out the world's elements, settle
// the held presses against that layout, bake the glyphs the texts need, then walk the elements and
// hand the draw list to OpenGL. screen_, map_ and layout_ are set at the start of a frame and read
// by the other methods, so their results hold for that frame. Construction, destruction and
// drawing need the GL context current, and each puts back the ImGui context it found.
CanvasPainter::CanvasPainter(engine::Context& context, TextureCache& textures, const Captions* captions, const char* glslVersion)
    : context_(context), textures_(textures), captions_(captions) {
    // Read before CreateContext, which may make the new context current when there was none.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui writes no settings or log file to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui_ImplOpenGL3_Init(glslVersion);
    ImGui_ImplOpenGL3_CreateDeviceObjects();               // now, so that the atlas can be uploaded on its own
    fonts_ = std::make_unique<CanvasFonts>(context_.log);  // baked by the first frame, for what it shows
    ImGui::SetCurrentContext(previous ? previous : imgui_);
}

CanvasPainter::~CanvasPainter() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_Shutdown();
    // The ImFont pointers it holds belong to this context's atlas, so it goes before the context
    // does.
    fonts_.reset();
    ImGui::DestroyContext(imgui_);
    // If the painter's own context was the current one, it has just been destroyed, and restoring
    // it would leave a dangling pointer.
    ImGui::SetCurrentContext(previous == imgui_ ? nullptr : previous);
}

bool CanvasPainter::haveTypeface() const { return fonts_->haveTypeface(); }

// The geometric mean of the two ratios: 1920 x 1080 gives 1.5, and 2560 x 720 gives the root of 2
// x 1, about 1.41. It is in units of screen_, so callers multiply by map_.sy to reach framebuffer
// pixels.
float CanvasPainter::uiScale() const {
    // A canvas of 1280 x 720 matching width and height equally, as the game's canvases do.
    return std::sqrt(screen_.x / 1280.0f * (screen_.y / 720.0f));
}

// ---------------------------------------------------------------- the frame

void CanvasPainter::drawOverlay(int width, int height) {
    // Leaves before the context is switched, so there is nothing to restore; stats_ then keeps the
    // previous frame's numbers. Past this line width and height are positive, which the fallback
    // for screen_ relies on.
    if (width <= 0 || height <= 0 || !context_.world) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);

    screen_ = context_.ui ? context_.ui->screenSize() : Vec2(0);
    if (screen_.x <= 0 || screen_.y <= 0) screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
    // Scales from UI units to framebuffer pixels: a 1280 x 720 screen on a 2560 x 1440 framebuffer
    // gives 2 and 2. With the fallback above both are 1. UI y grows upwards and ImGui's downwards,
    // which is why a rectangle's max.y is used for its top edge below.
    map_ = Mapping{width / screen_.x, height / screen_.y, static_cast<float>(height)};
    layout_.build(*context_.world, screen_, context_.ui ? context_.ui->safeArea() : engine::ScreenRect{});
    trackPresses();

    std::vector<CanvasFonts::Request> sizes;
    collectFontSizes(sizes);
    // Has to come before NewFrame, which locks the atlas. A rebuild replaces every ImFont, so the
    // drawing code asks for its font anew for each text and keeps no pointer between frames.
    fonts_->prepare(sizes);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    float dt = context_.time.unscaledDeltaTime();
    // ImGui requires a positive time step, and the clock can report 0.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    // This only keeps ImGui's own state in step; trackPresses and stateOf read context_.input
    // directly.
    if (const engine::Input* input = context_.input) {
        Vec2 p = input->pointerPosition();
        io.MousePos = ImVec2(map_.x(p.x), map_.y(p.y));
        io.MouseDown[0] = input->touchCount() > 0;
    }

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The background list needs no ImGui window and covers the whole display.
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    stats_ = Stats{};
    // The shown overlays; their stick elements are drawn by them, where they place the stick.
    const auto& all = layout_.elements();
    // Runs parallel to the elements. Both it and overlays_ are filled before the drawing loop,
    // since isStickOfOverlay is asked about elements that may come before the overlay that owns
    // them.
    std::vector<const engine::TouchControls*> overlayOn(all.size(), nullptr);
    overlays_.clear();
    for (size_t i = 0; i < all.size(); ++i)
        if (auto* controls = all[i].object->getComponent<engine::TouchControls>(); controls && controls->enabled())
            overlays_.push_back(overlayOn[i] = controls);

    // Each element's pressed offset: a pressed button's face and everything on it sink.
    std::vector<float> sink(all.size(), 0.0f);
    // The overlays' sticks are drawn once their subtree is (over the stick's own picture).
    struct Pending {
        // Index just past the overlay's subtree; the stick is drawn when the loop arrives there.
        size_t end;
        const engine::TouchControls* controls;
        int index;
    };
    std::vector<Pending> sticks;
    // Relies on parents coming before their children, as a child reads its parent's finished sink
    // value.
    for (size_t i = 0; i < all.size(); ++i) {
        // The predicate also draws: it is called once for each entry, so a stick whose subtree has
        // ended is drawn once and dropped, before element i is painted over it.
        std::erase_if(sticks, [&](const Pending& p) {
            if (p.end > i) return false;
            drawStick(dl, *p.controls, p.index);
            return true;
        });
        const UiElement& e = all[i];
        // Starting from the parent's offset moves a button's label and icons along with its face,
        // at any depth.
        float dy = e.parent >= 0 ? sink[static_cast<size_t>(e.parent)] : 0.0f;
        if (e.button && stateOf(e.button) == ButtonState::Pressed) {
            ++stats_.buttonsPressed;
            // Positive is down. At scale 1 with map_.sy 2 the face sinks 4 pixels; on tiny screens
            // it still sinks by one.
            dy += std::max(1.0f, 2.0f * e.scale * map_.sy);
        }
        sink[i] = dy;
        if (!isStickOfOverlay(e.object)) drawElement(dl, static_cast<int>(i), dy);
        if (const engine::TouchControls* controls = overlayOn[i]) {
            drawZones(dl, *controls, static_cast<int>(i));
            // Finds the end of the subtree by climbing from each following element. With the
            // overlay at 3 and elements 4, 5 and 6 having parents 3, 4 and 0, the climb from 6
            // misses 3, so end is 6. This needs a subtree's elements to be listed without a gap.
            size_t end = i + 1;
            while (end < all.size()) {
                int p = all[end].parent;
                while (p >= 0 && p != static_cast<int>(i)) p = all[static_cast<size_t>(p)].parent;
                if (p != static_cast<int>(i)) break;
                ++end;
            }
            sticks.push_back(Pending{end, controls, static_cast<int>(i)});
        }
    }
    // Overlays whose subtree runs to the end of the list: the loop stopped before reaching their
    // end index.
    for (const Pending& p : sticks) drawStick(dl, *p.controls, p.index);
    // The gamepad's focus: an outline round the focused button.
    if (context_.ui)
        if (auto focus = runtime::UiBackend::of(*context_.ui).focusRect()) {
            // The outline stands outside the button by 4 UI units, at least 2 pixels, so it does
            // not cover the face.
            float pad = std::max(2.0f, 4.0f * map_.sy);
            dl.AddRect(ImVec2(map_.x(focus->min.x) - pad, map_.y(focus->max.y) - pad),
                       ImVec2(map_.x(focus->max.x) + pad, map_.y(focus->min.y) + pad), IM_COL32(255, 210, 60, 255), 0.0f, 0,
                       std::max(2.0f, 4.0f * map_.sy));
        }
    // Drawn last, so that captions and the notice lie over the elements, the sticks and the focus
    // outline.
    drawCaptions(dl);
    drawNotice(dl);

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; n < data->CmdListsCount; ++n) stats_.drawCommands += data->CmdLists[n]->CmdBuffer.Size;
    stats_.vertices = data->TotalVtxCount;
    ImGui_ImplOpenGL3_RenderDrawData(data);
    ImGui::SetCurrentContext(previous ? previous : imgui_);
}

// The sizes must be computed exactly as the drawing code computes them. A different formula here
// would bake another bucket, and characters lacking in the font finally used would show as the
// fallback glyph.
void CanvasPainter::collectFontSizes(std::vector<CanvasFonts::Request>& out) const {
    std::string zones;
    for (const UiElement& e : layout_.elements()) {
        if (e.label && e.label->enabled() && !e.label->text.empty())
            out.push_back({fonts_->bakeSize(static_cast<float>(e.label->fontSize) * e.scale * map_.sy, e.label->bold),
                           e.label->bold, e.label->text});
        // The names are simply joined, since only the set of characters matters to the atlas;
        // order and repeats do not.
        if (auto* controls = e.object->getComponent<engine::TouchControls>(); controls && controls->enabled())
            for (const engine::TouchZone& z : controls->zones) zones += z.name;
    }
    out.push_back({fonts_->bakeSize(canvas_style::kZoneLabelSize * uiScale() * map_.sy, true), true, zones});
    // The notice and the captions share one size and face, hence one request. Captions count only
    // while the setting is on.
    std::string band = context_.app.notice();
    if (captions_ && context_.settings.captions)
        for (const Caption& c : captions_->visible()) band += c.text;
    out.push_back({fonts_->bakeSize(canvas_style::kCaptionSize * uiScale() * map_.sy), false, band});
}

bool CanvasPainter::isStickOfOverlay(const engine::SceneObject* object) const {
    return std::any_of(overlays_.begin(), overlays_.end(), [&](const engine::TouchControls* c) { return c->stick == object; });
}

// ---------------------------------------------------------------- buttons

const engine::Button* CanvasPainter::buttonAt(int index) const {
    const auto& all = layout_.elements();
    for (int i = index; i >= 0; i = all[static_cast<size_t>(i)].parent)
        if (all[static_cast<size_t>(i)].button) return all[static_cast<size_t>(i)].button;
    return nullptr;
}

// Needs this frame's layout, which it hit-tests. held_ pairs a pointer with the button it went
// down on; the button pointers are only compared, not followed.
void CanvasPainter::trackPresses() {
    const engine::Input* input = context_.input;
    if (!input) {
        held_.clear();
        return;
    }
    for (const engine::PointerEvent& e : input->pointerEvents()) {
        // Any event ends the pointer's earlier press first, so one pointer never holds two
        // buttons.
        std::erase_if(held_, [&](const Held& h) { return h.pointer == e.id; });
        if (e.phase != engine::PointerPhase::Down) continue;
        if (const engine::Button* b = buttonAt(layout_.hit(e.position))) held_.push_back(Held{e.id, b});
    }
    // A press whose pointer is up, or whose button is no longer shown, is over.
    std::erase_if(held_, [&](const Held& h) {
        bool down = false;
        // Matched by id, as a touch's index can change when another finger lifts.
        for (int t = 0; t < input->touchCount(); ++t) down = down || input->touch(t).id == h.pointer;
        return !down || !layout_.shows(h.button);
    });
}

// Disabled wins over pressed, and pressed over hovered. A press shows only while its pointer is
// over the button it began on: sliding off clears the look, but the entry in held_ stays, so
// sliding back presses it again.
CanvasPainter::ButtonState CanvasPainter::stateOf(const engine::Button* button) const {
    if (!button->interactable) return ButtonState::Disabled;
    const engine::Input* input = context_.input;
    if (!input) return ButtonState::Normal;
    for (const Held& h : held_) {
        if (h.button != button) continue;
        for (int t = 0; t < input->touchCount(); ++t)
            if (input->touch(t).id == h.pointer && buttonAt(layout_.hit(input->touch(t).position)) == button)
                return ButtonState::Pressed;
    }
    // Hover is for a mouse with nothing held; after a touch the last pointer position would
    // otherwise leave a button lit.
    if (input->lastDevice() == engine::InputDevice::KeyboardMouse && input->touchCount() == 0 &&
        buttonAt(layout_.hit(input->pointerPosition())) == button)
        return ButtonState::Hovered;
    return ButtonState::Normal;
}

// ---------------------------------------------------------------- images and labels

void CanvasPainter::drawElement(ImDrawList& dl, int index, float dy) {
    const UiElement& e = layout_.elements()[static_cast<size_t>(index)];
    // The image goes first so that the label lies on top. Only the image on the button's own
    // element takes the state's tint; images on its children sink with it but keep their colour.
    if (e.image && e.image->enabled()) {
        ButtonState state = e.button ? stateOf(e.button) : ButtonState::Normal;
        drawImage(dl, e, dy, state, e.button != nullptr);
    }
    if (e.label && e.label->enabled() && !e.label->text.empty()) drawLabel(dl, index, dy);
}

void CanvasPainter::drawImage(ImDrawList& dl, const UiElement& e, float dy, ButtonState state, bool isButton) {
    using namespace canvas_style;
    const engine::Image& image = *e.image;
    engine::Color c = image.color;
    switch (state) {
        case ButtonState::Normal: break;
        case ButtonState::Hovered: c = lighten(c, kHoverLighten); break;
        case ButtonState::Pressed: c = darken(c, kPressedDarken); break;
        case ButtonState::Disabled: c = disabled(c); break;
    }
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    ImVec2 a(map_.x(e.screen.min.x), map_.y(e.screen.max.y) + dy);
    ImVec2 b(map_.x(e.screen.max.x), map_.y(e.screen.min.y) + dy);
    // Empty or inverted rectangles and a fill of 0 draw nothing and are not counted in
    // stats_.images.
    if (b.x <= a.x || b.y <= a.y || fill <= 0) return;
    // Fills from the left edge: 200 pixels at 0.25 show 50. A picture is cropped rather than
    // squeezed, because its u coordinate stops at the same fraction.
    ImVec2 filled(a.x + (b.x - a.x) * fill, b.y);
    const std::string& picture = image.shownPicture();
    // An override texture takes precedence over the named picture.
    if (image.overrideTexture || !picture.empty()) {
        if (c.w <= 0) return;
        // The cache is asked for the name up to any '#', so "a.png#b" loads "a.png"; without one,
        // find returns npos and the whole name is used.
        auto tex = static_cast<uintptr_t>(image.overrideTexture ? textures_.texture(image.overrideTexture)
                                                                : textures_.texture(picture.substr(0, picture.find('#'))));
        // The cache's textures count v from the picture's bottom row, as GL does.
        dl.AddImage(reinterpret_cast<ImTextureID>(tex), a, filled, ImVec2(0, 1), ImVec2(fill, 0), color(c));
        ++stats_.images;
        return;
    }
    if (c.w <= 0) return;
    ++stats_.images;
    if (!isButton) {
        dl.AddRectFilled(a, filled, color(c));
        return;
    }
    // The menus' button: a face shaded from top to bottom, framed by a lighter border.
    float px = std::max(1.0f, kButtonBorder * e.scale * map_.sy);
    dl.AddRectFilledMultiColor(a, filled, color(lighten(c, kFaceTop)), color(lighten(c, kFaceTop)), color(darken(c, kFaceBottom)),
                               color(darken(c, kFaceBottom)));
    engine::Color edge = state == ButtonState::Pressed ? pressedBorder(c) : border(c);
    // A stroke is centred on its path, so the path is inset by half the thickness to keep the
    // border inside the face.
    dl.AddRect(ImVec2(a.x + px * 0.5f, a.y + px * 0.5f), ImVec2(filled.x - px * 0.5f, b.y - px * 0.5f), color(edge), 0, 0, px);
    // The band starts under the border and is one and a half borders high: with px 2 it runs from
    // 2 to 5 pixels below the top. Its alpha follows the face's, so a faded button has a faded
    // shadow.
    if (state == ButtonState::Pressed)  // the inner shadow of a face pushed in
        dl.AddRectFilled(ImVec2(a.x + px, a.y + px), ImVec2(filled.x - px, a.y + px * 2.5f),
                         color(engine::Color(0, 0, 0, 0.45f * c.w)));
}

void CanvasPainter::drawLabel(ImDrawList& dl, int index, float dy) {
    const UiElement& e = layout_.elements()[static_cast<size_t>(index)];
    const engine::Label& label = *e.label;
    float px = fonts_->bakeSize(static_cast<float>(label.fontSize) * e.scale * map_.sy, label.bold);
    if (px < 1 || label.color.w <= 0) return;
    ImFont* font = fonts_->font(px, label.bold);
    if (!font) return;
    ImVec2 a(map_.x(e.screen.min.x), map_.y(e.screen.max.y) + dy);
    ImVec2 b(map_.x(e.screen.max.x), map_.y(e.screen.min.y) + dy);
    // At least one pixel, so that wrapping has a usable width even in a collapsed rectangle.
    float width = std::max(1.0f, b.x - a.x);
    // The baked size is rounded, so the glyphs are scaled to the exact one: 37 pixels uses the 38
    // pixel bucket when it is baked, at a scale of about 0.97.
    float scale = px / font->FontSize;

    // Lines: the text's own breaks, and words wrapped at the rectangle's width.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    std::vector<Line> lines;
    const std::string& text = label.text;
    const char* s = text.c_str();
    const char* textEnd = s + text.size();
    // The test includes textEnd so that a final line break yields an empty last line: "a\n" makes
    // two lines. Setting s to paraEnd + 1 after the last paragraph ends the loop.
    while (s <= textEnd) {
        const char* paraEnd = std::find(s, textEnd, '\n');
        const char* p = s;
        // Runs at least once, so an empty paragraph still takes up a line.
        do {
            const char* wrap = p < paraEnd ? font->CalcWordWrapPositionA(scale, p, paraEnd, width) : paraEnd;
            if (wrap == p && p < paraEnd) ++wrap;  // one glyph wider than the rectangle
            // Blanks at the wrap point are left out of the measured width; they would shift
            // centred and right-aligned lines.
            const char* lineEnd = wrap;
            while (lineEnd > p && (lineEnd[-1] == ' ' || lineEnd[-1] == '\t')) --lineEnd;
            lines.push_back(Line{p, lineEnd, font->CalcTextSizeA(px, FLT_MAX, 0, p, lineEnd).x});
            p = wrap;
            while (p < paraEnd && (*p == ' ' || *p == '\t')) ++p;
        } while (p < paraEnd);
        s = paraEnd + 1;
    }

    using engine::TextAlignment;
    int column = 0, row = 0;  // 0 left/upper, 1 centre/middle, 2 right/lower
    switch (label.alignment) {
        case TextAlignment::UpperLeft:
            column = 0;
            row = 0;
            break;
        case TextAlignment::UpperCenter:
            column = 1;
            row = 0;
            break;
        case TextAlignment::UpperRight:
            column = 2;
            row = 0;
            break;
        case TextAlignment::MiddleLeft:
            column = 0;
            row = 1;
            break;
        case TextAlignment::MiddleCenter:
            column = 1;
            row = 1;
            break;
        case TextAlignment::MiddleRight:
            column = 2;
            row = 1;
            break;
        case TextAlignment::LowerLeft:
            column = 0;
            row = 2;
            break;
        case TextAlignment::LowerCenter:
            column = 1;
            row = 2;
            break;
        case TextAlignment::LowerRight:
            column = 2;
            row = 2;
            break;
    }
    // ImGui's font size is already the height from ascent to descent, so it serves as the line
    // height.
    float lineHeight = px;
    float total = lineHeight * static_cast<float>(lines.size());
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    // A button's label is one line: wrapped at the button's width, it does not fit.
    size_t paragraphs = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    bool wrapped = lines.size() > paragraphs && buttonAt(index) != nullptr;
    // One pixel of slack absorbs rounding. The label is still drawn in full; its path is only
    // recorded for the statistics.
    if (widest > width + 1 || total > (b.y - a.y) + 1 || wrapped) stats_.overflowing.push_back(e.object->path());
    // For a rectangle from 100 to 160 and 40 pixels of text, middle starts at 110 and lower at
    // 120. Text taller than its rectangle spills equally above and below when in the middle.
    float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - total) * 0.5f : b.y - total;
    ImU32 ink = canvas_style::color(label.color);
    // Only light text gets the dark shadow, which sets it off from a bright background; under dark
    // text it would just blur the letters.
    bool shadow = canvas_style::luminance(label.color) > 0.5f;
    ImU32 shade = canvas_style::color(engine::Color(0, 0, 0, 0.6f * label.color.w));
    float off = std::max(1.0f, px / 24.0f);
    for (const Line& l : lines) {
        float x = column == 0 ? a.x : column == 1 ? (a.x + b.x - l.width) * 0.5f : b.x - l.width;
        // Whole pixels keep the glyphs sharp. y itself stays unrounded, so rounding errors do not
        // add up from line to line.
        x = std::round(x);
        float ly = std::round(y);
        if (shadow) dl.AddText(font, px, ImVec2(x + off, ly + off), shade, l.begin, l.end);
        dl.AddText(font, px, ImVec2(x, ly), ink, l.begin, l.end);
        y += lineHeight;
    }
    ++stats_.labels;
}

}  // namespace runtime
