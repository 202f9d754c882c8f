// The user interface: canvases, rectangles, labels, images, buttons and drag events,
// and the UI service that lays them out and routes the pointers to them.
//
// A canvas is a scene object with a `Canvas`; every object below it is a UI element
// whose rectangle comes from its `RectTransform` (an element without one fills its
// parent). Panels show and hide as objects do: a hidden element is neither laid out,
// drawn nor hit. Canvas units are pixels of the reference resolution (1280 x 720),
// scaled to the window; x grows to the right and y upward, from the bottom-left corner.
//
// Pointer input hits the top-most shown element (later siblings lie above earlier ones,
// children above their parent, canvases by `sortOrder`); the press goes to the nearest
// `Button` or `DragEvents` on that element or above it in the hierarchy. A button fires
// on release over itself; a press that moves, or is released, farther than a small
// threshold from where it went down on an element with drag events becomes a drag and
// fires no click. A press whose element, button or drag events are hidden or destroyed
// before the release ends there for good, even if they are shown again before the
// release: no click, no further drag events.
// A press that lands on no button, drag events or other pointer-stopping element (a
// panel's background) goes to the touch-controls overlay; the UI decides this once per
// frame, on the layout the player saw (engine/input.h).
//
// Handlers are bound by name in the scene:
//   "onClick": [ { "target": "@Canvas/MainMenu#MainMenuScript", "method": "btn_Play" },
//                { "target": "@Menus#LevelSelection", "method": "SelectLevelPress", "args": [3] },
//                { "target": "@Canvas/Store", "method": "SetActive", "args": [true] } ]
// A target without "#Type" names the first of its components that has the operation;
// "SetActive" with one truth value on such a target shows or hides the object itself. Unknown operations and wrong argument
// counts are scene errors.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/reflect.h"
#include "engine/texture.h"

namespace engine {

class World;

// ---------------------------------------------------------------- handlers

// One operation bound in the scene: a component's registered operation with its
// arguments, or an object's SetActive.
struct Handler {
    SceneObject* object = nullptr;   // the target object
    Component* component = nullptr;  // the target component; null for the object's SetActive
    std::string method;
    std::vector<Value> args;
};

template <>
struct Codec<Handler> {
    static std::string kind() { return "handler {\"target\", \"method\", \"args\"}"; }
    static std::string read(Handler& out, const Value& v, Resolver& r);
    static Value write(const Handler& h);
};

// Calls each handler in order; a failing call is logged (naming `who`) and the rest still run.
void callHandlers(const std::vector<Handler>& handlers, World& world, const std::string& who);

// ---------------------------------------------------------------- components

// The root of a UI: its children are laid out on a reference resolution scaled to the
// window, matching width and height by `match` (0 width, 1 height, 0.5 both equally). A
// canvas that fits (`fit`) is scaled by the side of the window that is shorter for the
// reference resolution, so that the whole reference area is always on screen, and lies
// inside the window's safe area (clear of notches and rounded corners).
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float match = 0.5f;
    bool fit = false;
    int sortOrder = 0;  // canvases with a higher order lie above
};

// An element's rectangle in its parent's: anchors and pivot as fractions of the parent
// (0,0 bottom-left, 1,1 top-right); `size` adds to the anchors' span and `position` moves
// the pivot from the anchors' point, both in canvas units.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct Codec<TextAlignment> {
    static std::string kind() { return "alignment (\"upperLeft\" .. \"lowerRight\")"; }
    static std::string read(TextAlignment& out, const Value& v, Resolver&);
    static Value write(const TextAlignment& a);
};

// A text label.
class Label : public Component {
public:
    std::string text;
    int fontSize = 24;  // points at the reference resolution
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;           // the bold face of the typeface (titles)
    bool raycastTarget = false;  // labels let the pointer through unless asked
};

// An image: a picture (a texture name, optionally "texture#region"), a colour and a fill
// amount (0..1, filled horizontally from the left).
class Image : public Component {
public:
    std::string picture;
    std::string overridePicture;  // shown instead of `picture` when set
    // A picture made at run time (a downloaded icon), shown instead of both names when set.
    std::shared_ptr<const Texture> overrideTexture;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
    bool raycastTarget = true;  // stops the pointer (a panel's background blocks what lies below)

    const std::string& shownPicture() const { return overridePicture.empty() ? picture : overridePicture; }
};

// A button: fires its handlers when a press is released over it, or when its shortcut
// key is pressed while it is shown (the top-most such button takes the key).
class Button : public Component {
public:
    bool interactable = true;
    std::vector<Handler> onClick;
    // A key's name ("Space", "C", "Escape"; any case), or "" for none. Gamepad buttons
    // press keys too: B and Start "Escape", X and the right shoulder "Space", Y "C".
    std::string shortcut;

    // Fires the handlers, as a release over the button does (when interactable and enabled).
    void click();
};

// Drag events of an element: begin once the press has moved past the threshold, then
// drag on every frame the pointer moves, then end on release.
class DragEvents : public Component {
public:
    std::vector<Handler> onBeginDrag;
    std::vector<Handler> onDrag;
    std::vector<Handler> onEndDrag;

    void beginDrag();
    void drag();
    void endDrag();
};

// ---------------------------------------------------------------- the UI service

// A rectangle in screen pixels (origin bottom-left, y up).
struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
};

class UI {
public:
    virtual ~UI() = default;

    // The window's size in pixels (1280 x 720 headless unless set by the host:
    // runtime/ui/ui_backend.h).
    virtual Vec2 screenSize() const = 0;
    // The part of the window clear of notches and rounded corners, in pixels (the whole
    // window unless the host says otherwise).
    virtual ScreenRect safeArea() const { return ScreenRect{Vec2(0), screenSize()}; }
    // The rectangle of a shown element, in screen pixels; none for an object that is
    // hidden or not under a canvas.
    virtual std::optional<ScreenRect> screenRect(const SceneObject& element) = 0;
    // The top-most shown element that takes the pointer at a screen point, or nullptr.
    virtual SceneObject* hitTest(Vec2 screenPoint) = 0;
    // Moves an element so that its pivot lies on a screen point (an icon following a finger).
    virtual void placeAt(SceneObject& element, Vec2 screenPoint) = 0;
    // How far a press may move before it becomes a drag, in screen pixels.
    virtual float dragThreshold() const = 0;
    // The rectangle of an element as this frame laid it out (once, at the frame's start,
    // as the player saw it when pressing): for the input's own routing, with no new layout.
    virtual std::optional<ScreenRect> frameRect(const SceneObject& element) { return screenRect(element); }
};

}  // namespace engine
