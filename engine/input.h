// Input as the game reads it: the back key, key E, the pointers (the mouse and touches),
// the keys that press on-screen buttons, and the device the player used last.
//
// Devices (the window's events) and scripts (scenarios, tests) post events between
// frames to the runtime's side (runtime/input/input_queue.h); the events posted before a
// frame belong to that frame, which takes them in at its start. Within a frame, and until
// the next one starts, every query gives the same answer. Positions are screen pixels
// with the origin at the bottom-left corner of the window and y pointing up.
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
    // Whether this frame took in an event of any device (lastDevice() is then its device).
    bool deviceUsed() const { return deviceUsed_; }

protected:
    // Made only as the runtime's input queue, which fills this state at each frame's start.
    Input() = default;

    struct KeyState {
        bool held = false, down = false, up = false;
    };
    // The current frame's state.
    KeyState keys_[static_cast<int>(Key::Count)];
    std::vector<PointerEvent> events_;
    std::vector<Touch> touches_;
    Vec2 pointer_{0, 0};
    std::vector<bool> taken_;  // per event of events_
    std::vector<std::string> shortcuts_;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;
    bool deviceUsed_ = false;
};

}  // namespace engine
