// The canvas painter: draws the game's UI over the 3D view, as the UI system lays it out.
//
// Every shown element of every canvas, in the hit test's order (canvases by sortOrder,
// children above their parent, later siblings above earlier ones; runtime/ui/ui_layout.h):
// images (picture from the texture cache, colour, fill amount from the left, override
// picture), labels (DejaVu Sans at the size the layout gives, colour, alignment, wrapped
// to the rectangle), buttons (pressed while a pointer that went down on one is over it,
// lit under the mouse, dimmed when not interactable; a button without a picture gets the
// menus' look: a shaded face with a border), the touch-controls overlay (its drawn zones
// where the overlay says they are, and the stick, semi-transparent by the player's touch
// opacity), the captions at the bottom centre over a dark band when the player's captions
// setting is on, and last the platform's notice (engine::Application::notice(): progress
// that cannot be saved) at the top centre over a red band, whatever the settings.
//
// Drawn through Dear ImGui's draw lists only (the background list of a context of its
// own, the font atlas and the OpenGL3 backend): no ImGui window is ever opened. ImGui's
// input is not used: what a pointer presses is the UI system's decision; the pointer is
// copied into ImGui's IO for completeness only.
//
// Depends on: Dear ImGui and its OpenGL3 backend, the texture cache, the UI layout, the
// engine's world, input, settings and the touch-controls overlay, and the captions model.
// Call with the GL context current. It does not route input or change the scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "runtime/render/canvas_fonts.h"
#include "runtime/render/overlay.h"
#include "runtime/ui/ui_layout.h"

struct ImGuiContext;
struct ImDrawList;

namespace engine {
class Context;
class TouchControls;
}  // namespace engine

namespace runtime {

class Captions;
class TextureCache;

class CanvasPainter : public OverlayPass {
public:
    // `captions` may be null (nothing captioned). `glslVersion` is the backend's shader
    // version line ("#version 330 core" on desktop, "#version 300 es" on phones).
    CanvasPainter(engine::Context& context, TextureCache& textures, const Captions* captions = nullptr,
                  const char* glslVersion = "#version 330 core");
    ~CanvasPainter() override;
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    void drawOverlay(int drawableWidth, int drawableHeight) override;

    // What the last frame drew (for tests and benchmarks).
    struct Stats {
        int images = 0;
        int labels = 0;
        int buttonsPressed = 0;
        int zones = 0;
        int captions = 0;
        bool notice = false;  // the platform's notice was drawn
        int drawCommands = 0;
        int vertices = 0;
        // Labels whose text does not fit their rectangle (wider than it in one word, more
        // lines than its height holds, or a button's label wrapped), by object path.
        std::vector<std::string> overflowing;
    };
    const Stats& stats() const { return stats_; }
    // Whether DejaVu Sans was found (else Dear ImGui's built-in font stands in).
    bool haveTypeface() const;

private:
    // A UI pixel (origin bottom-left, y up) in drawable pixels (origin top-left, y down).
    struct Mapping {
        float sx = 1, sy = 1, height = 0;
        float x(float ux) const { return ux * sx; }
        float y(float uy) const { return height - uy * sy; }
    };
    enum class ButtonState { Normal, Hovered, Pressed, Disabled };

    void trackPresses();
    const engine::Button* buttonAt(int elementIndex) const;
    ButtonState stateOf(const engine::Button* button) const;
    void collectFontSizes(std::vector<CanvasFonts::Request>& out) const;
    void drawElement(ImDrawList& dl, int index, float dy);
    void drawImage(ImDrawList& dl, const UiElement& e, float dy, ButtonState state, bool isButton);
    void drawLabel(ImDrawList& dl, int index, float dy);
    void drawZones(ImDrawList& dl, const engine::TouchControls& controls, int index);
    void drawStick(ImDrawList& dl, const engine::TouchControls& controls, int index);
    void drawCaptions(ImDrawList& dl);
    void drawNotice(ImDrawList& dl);
    void drawTextBand(ImDrawList& dl, const std::vector<std::string>& texts, float edgeY, bool fromTop, engine::Color band);
    // The overlay's stick in UI pixels; false while it is off.
    bool stickOnScreen(const engine::TouchControls& controls, engine::Vec2& centre, float& radius) const;
    float uiScale() const;
    // Whether an element is the stick of a shown overlay (whose picture the overlay draws).
    bool isStickOfOverlay(
        const engine::SceneObject* object) const;  // canvas scale of the reference resolution, for what is not on a canvas

    engine::Context& context_;
    TextureCache& textures_;
    const Captions* captions_;
    ImGuiContext* imgui_ = nullptr;
    std::unique_ptr<CanvasFonts> fonts_;
    UiLayout layout_;
    Mapping map_;
    engine::Vec2 screen_{0, 0};
    // Presses seen going down on a button: pointer id and button (compared, never followed).
    struct Held {
        int pointer;
        const engine::Button* button;
    };
    std::vector<Held> held_;
    std::vector<const engine::TouchControls*> overlays_;  // this frame's shown overlays
    Stats stats_;
};

}  // namespace runtime
