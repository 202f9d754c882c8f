// Lays out the shown elements of every canvas of the world, headless: rectangles in
// canvas units and in screen pixels, in drawing order (the last drawn lies on top).
// Hit tests and (later) drawing read this list. Local scale and rotation of UI objects
// are not used.
// Depends on the engine's UI components and world only.
#pragma once

#include <vector>

#include "engine/ui.h"
#include "engine/world.h"

namespace runtime {

struct UiElement {
    engine::SceneObject* object = nullptr;
    engine::RectTransform* rect = nullptr;  // null: the element fills its parent
    engine::Image* image = nullptr;
    engine::Label* label = nullptr;
    engine::Button* button = nullptr;
    engine::DragEvents* drag = nullptr;
    engine::ScreenRect local;   // canvas units
    engine::ScreenRect screen;  // screen pixels
    float scale = 1;            // screen pixels per canvas unit
    int parent = -1;            // index of the parent element, -1 for a canvas
    bool takesPointer = false;  // a raycast target, a button or drag events
};

class UiLayout {
public:
    // Rebuilds the list from the live world for a screen of `screen` pixels; canvases that
    // fit lie inside `safe` (the whole screen when it is empty).
    void build(engine::World& world, engine::Vec2 screen, engine::ScreenRect safe = {});
    const std::vector<UiElement>& elements() const { return elements_; }
    // The index of an element, or -1 when it is not shown on a canvas.
    int indexOf(const engine::SceneObject& object) const { return indexOf(&object); }
    int indexOf(const engine::SceneObject* object) const;
    // Whether a component is one the layout found on a shown element (compared, not followed).
    bool shows(const engine::Component* component) const;
    // The index of the top-most element taking the pointer at a screen point, or -1.
    int hit(engine::Vec2 screenPoint) const;

    // The canvas scale for a screen: width and height matched in log space by `match`, or
    // for a canvas that fits, the smaller of the two ratios.
    static float canvasScale(const engine::Canvas& canvas, engine::Vec2 screen);
    // An element's rectangle inside its parent's, in canvas units.
    static engine::ScreenRect place(const engine::RectTransform* rect, const engine::ScreenRect& parent);

private:
    void addChildren(engine::SceneObject& object, int parentIndex, float scale);

    std::vector<UiElement> elements_;
    struct CanvasRoot {
        engine::SceneObject* object;
        engine::Canvas* canvas;
        size_t order;
    };
    std::vector<CanvasRoot> canvases_;
};

}  // namespace runtime
