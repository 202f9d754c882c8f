// Input as the game reads it: the back key, key E, the pointers (the mouse and touches),
// the keys that press on-screen buttons, and the device the player used last.
//
// Devices (the window's events) and scripts (scenarios, tests) post events between
// frames; the events posted before a frame belong to that frame, which takes them in at
// its start. Within a frame, and until the next one starts, every query gives the same
// answer. Positions are screen pixels with the origin at the
// bottom-left corner of the window and y pointing up.
//
// Who owns a press is the UI system's decision, made once at the start of the frame: a
// press on a button, on drag events or on a panel that stops the pointer belongs to that
// element (its events are "taken by the UI"); every other press, with its moves and its
// release, belongs to the touch-controls overlay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// Keys the game asks about. `Back` is the Escape key, the phone's back button and a
// gamepad's B button.
enum class Key { Back, E, Count };

enum class PointerPhase { Down, Move, Up };

// The kind of device the player used last (for showing the bindings of the device in use).
enum class InputDevice { KeyboardMouse, Touch, Gamepad };

// The mouse is pointer -1; touches have ids from 0.
struct PointerEvent {
    int id = -1;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0, 0};
};

struct Touch {
    int id = -1;
    Vec2 position{0, 0};
};

class Input {
public:
    // ---- queries, for the current frame
    bool keyDown(Key key) const;  // went down in this frame
    bool keyHeld(Key key) const;  // is down
    bool keyUp(Key key) const;    // went up in this frame
    bool backKeyDown() const { return keyDown(Key::Back); }
    // Pointers that are down now (touches and the mouse's button), in the order they went down.
    int touchCount() const;
    Touch touch(int index) const;  // index 0 .. touchCount() - 1; a default Touch otherwise
    // The last position of any pointer (the mouse also moves without a press).
    Vec2 pointerPosition() const;
    // This frame's pointer events, in the order they came.
    const std::vector<PointerEvent>& pointerEvents() const;
    // Whether this frame's pointer event `index` belongs to a UI element (not to the overlay).
    bool takenByUi(size_t index) const { return index < taken_.size() && taken_[index]; }
    // This frame's presses of button keys (key names such as "Space", "C", "Escape"), in
    // order: each clicks the top-most shown, interactable button whose shortcut it is.
    const std::vector<std::string>& shortcuts() const { return shortcuts_; }
    // The device of the last event taken in (keyboard and mouse before any event).
    InputDevice lastDevice() const { return lastDevice_; }

    // ---- devices and scripts: take effect in the next frame
    // A key from `device` (Back is also the gamepad's B).
    void postKey(Key key, bool down, InputDevice device = InputDevice::KeyboardMouse);
    // The mouse (pointer -1) counts as keyboard and mouse, other pointers as touch.
    void postPointer(const PointerEvent& event);
    // A press of a key that may click a button carrying it as its shortcut.
    void postShortcut(const std::string& keyName, InputDevice device = InputDevice::KeyboardMouse);
    // Any other use of a device (a key only the overlay knows, mouse motion, a gamepad stick).
    void postDevice(InputDevice device);

    // ---- runtime side: the start of a frame takes in what was posted
    void beginFrame();
    // The UI system marks the events of the presses its elements own.
    void markTakenByUi(size_t index) {
        if (index < taken_.size()) taken_[index] = true;
    }

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    struct KeyEvent {
        Key key;
        bool down;
    };
    // What was posted for the next frame.
    std::vector<KeyEvent> pendingKeys_;
    std::vector<PointerEvent> pendingPointers_;
    // The current frame's state.
    KeyState keys_[static_cast<int>(Key::Count)];
    std::vector<PointerEvent> events_;
    std::vector<Touch> touches_;
    Vec2 pointer_{0, 0};
    std::vector<KeyEvent> keyScratch_;
    std::vector<bool> taken_;  // per event of events_
    std::vector<std::string> pendingShortcuts_, shortcuts_;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;
    InputDevice pendingDevice_ = InputDevice::KeyboardMouse;
    bool devicePosted_ = false;
};

}  // namespace engine
