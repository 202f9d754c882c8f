// The input's runtime side: devices (the window's events) and scripts (scenarios, tests,
// the autopilot) post events here between frames; the start of a frame takes them in as
// that frame's state, which the game reads through engine/input.h, and the UI system
// marks the presses its elements own. The host owns the one queue and installs it as the
// context's input (GameHost::input()); runtime code handed the game's side reaches it
// with `InputQueue::of(*context.input)`. What only the touch-controls overlay knows (its
// keys, the gamepad, captured mouse motion) is posted to the overlay through InputAccess.
// Depends on: the engine's input API.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/touch_controls.h"

namespace runtime {

class InputQueue : public engine::Input {
public:
    // The input of a running game is always an InputQueue: for the runtime's code that is
    // handed the game's side of it.
    static InputQueue& of(engine::Input& input) { return static_cast<InputQueue&>(input); }

    // ---- devices and scripts: take effect in the next frame
    // A key from `device` (Back is also the gamepad's B).
    void postKey(engine::Key key, bool down, engine::InputDevice device = engine::InputDevice::KeyboardMouse);
    // The mouse (pointer -1) counts as keyboard and mouse, other pointers as touch.
    void postPointer(const engine::PointerEvent& event);
    // A press of a key that may click a button carrying it as its shortcut.
    void postShortcut(const std::string& keyName, engine::InputDevice device = engine::InputDevice::KeyboardMouse);
    // Any other use of a device (a key only the overlay knows, mouse motion, a gamepad stick).
    void postDevice(engine::InputDevice device);
    // The gamepad's menu moves: the focus one step in a direction (x right, y up), and a
    // press of the focused button. They post the gamepad as the device in use.
    void postNavigate(engine::Vec2 direction);
    void postSubmit();

    // ---- the UI system: this frame's menu moves, in order (a zero direction is a press)
    const std::vector<engine::Vec2>& navigation() const { return navigation_; }

    // ---- the frame: its start takes in what was posted
    void beginFrame();
    // The UI system marks the events of the presses its elements own.
    void markTakenByUi(size_t index) {
        if (index < taken_.size()) taken_[index] = true;
    }

    // A button took this frame's press of the key named (its shortcut): the key that name
    // stands for ("Escape" the back key, "E" key E) did not go down for the game's scripts.
    void takeKeyOfShortcut(const std::string& keyName);

private:
    struct KeyEvent {
        engine::Key key;
        bool down;
    };
    // What was posted for the next frame.
    std::vector<KeyEvent> pendingKeys_;
    std::vector<engine::PointerEvent> pendingPointers_;
    std::vector<KeyEvent> keyScratch_;
    std::vector<std::string> pendingShortcuts_;
    std::vector<engine::Vec2> pendingNavigation_, navigation_;
    engine::InputDevice pendingDevice_ = engine::InputDevice::KeyboardMouse;
    bool devicePosted_ = false;
};

// Devices' and scripts' posts to a touch-controls overlay, for its next frame: keys only
// the overlay knows, gamepad buttons and sticks (each stick's length at most 1), and
// captured mouse motion in canvas units.
struct InputAccess {
    static void postKey(engine::TouchControls& overlay, engine::ControlKey key, bool down) { overlay.postKey(key, down); }
    static void postGamepadButton(engine::TouchControls& overlay, engine::GamepadButton button, bool down) {
        overlay.postGamepadButton(button, down);
    }
    static void postGamepadSticks(engine::TouchControls& overlay, engine::Vec2 left, engine::Vec2 right) {
        overlay.postGamepadSticks(left, right);
    }
    static void postLook(engine::TouchControls& overlay, engine::Vec2 delta) { overlay.postLook(delta); }
};

}  // namespace runtime
