// The UI service: keeps the layout of the canvases and routes this frame's pointer events
// to buttons and drag events. Headless it draws nothing; the window's renderer reads the
// same layout. Depends on the engine's world and input only.
#pragma once

#include <optional>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runtime/ui/ui_layout.h"

namespace runtime {

class UiSystem : public engine::UI, public engine::FrameSystem {
public:
    static constexpr float kDragThreshold = 10;  // screen pixels

    UiSystem(engine::World& world, engine::Input& input) : world_(world), input_(input) {}

    // engine::UI
    engine::Vec2 screenSize() const override { return screen_; }
    void setScreenSize(engine::Vec2 pixels) override { screen_ = pixels; }
    std::optional<engine::ScreenRect> screenRect(const engine::SceneObject& element) override;
    engine::SceneObject* hitTest(engine::Vec2 screenPoint) override;
    void placeAt(engine::SceneObject& element, engine::Vec2 screenPoint) override;
    float dragThreshold() const override { return kDragThreshold; }

    // engine::FrameSystem: the input takes in the frame's events at its start; the pointer
    // events go to the elements after the frame steps.
    void beginFrame() override { input_.beginFrame(); }
    void frameStep() override;
    void sceneUnloading() override { presses_.clear(); }

    // The layout as of now (rebuilt on every call).
    const UiLayout& layout();

private:
    struct Press {
        int id = -1;
        engine::Vec2 start{0, 0};
        engine::SceneObject* element = nullptr;  // the element that was hit
        engine::Button* button = nullptr;
        engine::DragEvents* drag = nullptr;
        bool dragging = false;
        bool dragged = false;  // a drag began: the release clicks nothing
        bool moved = false;    // moved since the last drag call
    };
    void down(const engine::PointerEvent& e);
    void move(const engine::PointerEvent& e);
    void up(const engine::PointerEvent& e);
    // The button and the drag events that a press on element `index` reaches.
    void handlersAt(int index, engine::Button*& button, engine::DragEvents*& drag) const;
    // Whether the element, the button and the drag events of a press are all still shown.
    // They are only compared with the live layout, never followed: they may be gone.
    bool holds(const Press& p);
    bool shownNow(const Press& p) const;  // the same, against the layout as last built
    // Ends, for good and without any further event, every press that no longer holds.
    void dropLost();
    bool farFromStart(const Press& p, engine::Vec2 at) const;
    Press* pressOf(int id);

    engine::World& world_;
    engine::Input& input_;
    engine::Vec2 screen_{1280, 720};
    UiLayout layout_;
    std::vector<Press> presses_;
};

}  // namespace runtime
