// The UI service: lays out the canvases, decides who owns each press, and routes this
// frame's pointer events and button keys to buttons and drag events. Headless it draws
// nothing; the window's renderer reads the same layout. Depends on the engine's world and
// input only.
//
// The frame's input is routed on one layout, built once at the frame's start (after a
// scene load, with the screen as the player saw it when pressing; not at all in a frame
// with no pointer events, button keys or presses in progress): who owns each press,
// which button a release lies over, which button a key clicks. A press on a button or on
// drag events is theirs; a press on any other element that stops the pointer (a panel's
// background) is the panel's and does nothing; every other press (on empty screen, or on
// the touch-controls overlay's own elements) goes to the overlay. A key press belongs to
// the top-most shown, interactable button that carries it and that no pointer-stopping
// panel covers; the key it stands for (Escape is the back key) is then no key press for
// the game's scripts in that frame. The gamepad moves a focus over the buttons a press
// could reach (the D-pad and the left stick, through InputQueue::postNavigate) and clicks
// the focused one (A, postSubmit); the first move or press with no button focused puts the
// focus on the top-left one. Clicks and drag events
// are sent after the frame steps, to what is still shown then. A window taller than wide
// gets the turn-your-phone screen (turn_screen.h) over a paused game first. The queries of engine::UI
// (screenRect, hitTest) stay live: they lay out again for scripts that changed the UI.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/core/world_core.h"
#include "runtime/input/input_queue.h"
#include "runtime/ui/turn_screen.h"
#include "runtime/ui/ui_backend.h"
#include "runtime/ui/ui_layout.h"

namespace runtime {

class UiSystem : public UiBackend, public FrameSystem {
public:
    static constexpr float kDragThreshold = 10;  // screen pixels

    UiSystem(engine::World& world, InputQueue& input) : world_(world), input_(input) {}

    // engine::UI and its runtime side
    engine::Vec2 screenSize() const override { return screen_; }
    void setScreenSize(engine::Vec2 pixels) override { screen_ = pixels; }
    void setSafeInsets(float left, float right, float bottom, float top) override;
    engine::ScreenRect safeArea() const override;
    std::optional<engine::ScreenRect> screenRect(const engine::SceneObject& element) override;
    engine::SceneObject* hitTest(engine::Vec2 screenPoint) override;
    void placeAt(engine::SceneObject& element, engine::Vec2 screenPoint) override;
    float dragThreshold() const override { return kDragThreshold; }
    std::optional<engine::ScreenRect> frameRect(const engine::SceneObject& element) override;
    std::optional<engine::ScreenRect> focusRect() const override;
    // The object of the button the gamepad's focus is on (compare only: it may be gone), or null.
    const engine::SceneObject* focus() const { return focus_; }

    // engine::FrameSystem: the input takes in the frame's events at its start and the
    // presses get their owners; the pointer events and keys go to the elements after the
    // frame steps.
    void beginFrame() override;
    void frameStep() override;
    void sceneUnloading() override;

    // The layout as of now (rebuilt on every call).
    const UiLayout& layout();
    // The layout the frame's input was routed on.
    const UiLayout& frameLayout() const { return frame_; }
    // Whether the turn-your-phone screen is up (the window is taller than wide).
    bool askingToTurn() const { return turn_.shown(); }
    // How many times the canvases were laid out since the start (for tests and benchmarks).
    size_t layoutCount() const { return layouts_; }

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
    // What the frame's layout says of one pointer event.
    struct Route {
        engine::SceneObject* element = nullptr;  // a press: the element hit
        engine::Button* button = nullptr;        // a press: its button; a release: the button under it
        engine::DragEvents* drag = nullptr;
    };
    void build(UiLayout& layout);
    void route();
    void down(const engine::PointerEvent& e, const Route& r);
    void move(const engine::PointerEvent& e);
    void up(const engine::PointerEvent& e, const Route& r);
    void findShortcutOwners();
    // The gamepad's moves of the frame: the focus steps to the nearest button in the
    // direction; a press clicks the focused button (after the frame steps).
    void navigate();
    // The buttons the focus may rest on: shown, interactable, reachable, not the overlay's.
    std::vector<int> focusable() const;
    void pressShortcuts();
    // Whether a press at the centre of element `index` would reach it (nothing that stops
    // the pointer, other than the overlay's own elements, lies over it there).
    bool reachable(int index) const;
    // The button and the drag events that a press on element `index` reaches.
    void handlersAt(const UiLayout& layout, int index, engine::Button*& button, engine::DragEvents*& drag) const;
    // Whether element `index` is the touch-controls overlay or lies inside one.
    bool inOverlay(int index) const;
    // Whether the element, the button and the drag events of a press are all still shown.
    // Within the frame they are followed (nothing is freed before the frame's end).
    static bool holds(const Press& p);
    // Ends, for good and without any further event, every press the new frame's layout
    // no longer shows (compared, never followed: they may be gone).
    void dropLost();
    bool farFromStart(const Press& p, engine::Vec2 at) const;
    Press* pressOf(int id);
    bool claimed(int id) const;

    engine::World& world_;
    InputQueue& input_;
    engine::Vec2 screen_{1280, 720};
    float insets_[4] = {0, 0, 0, 0};  // left, right, bottom, top
    UiLayout live_;                   // for the live queries
    UiLayout frame_;                  // the frame's, for its input
    bool frameBuilt_ = false;
    size_t layouts_ = 0;
    std::vector<Press> presses_;
    std::vector<Route> routes_;                    // per pointer event of the frame
    std::vector<int> claimed_;                     // pointers whose press a UI element owns, until released
    std::vector<engine::Button*> shortcutOwners_;  // per key press of the frame, null for none
    const engine::SceneObject* focus_ = nullptr;   // compared, never followed
    engine::Button* submitted_ = nullptr;          // the focused button pressed in this frame
    const engine::TypeInfo* overlayType_ = nullptr;
    TurnScreen turn_;
};

}  // namespace runtime
