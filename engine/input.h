// Input as the game reads it: the back key and the pointers (the mouse and touches).
//
// Devices (the window's events) and scripts (scenarios, tests) post events between
// frames; the events posted before a frame belong to that frame, which takes them in at
// its start. Within a frame, and until the next one starts, every query gives the same
// answer. Positions are screen pixels with the origin at the
// bottom-left corner of the window and y pointing up.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

// Keys the game asks about. `Back` is the Escape key, the phone's back button and a
// gamepad's B button.
enum class Key { Back, E, Count };

enum class PointerPhase { Down, Move, Up };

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

    // ---- devices and scripts: take effect in the next frame
    void postKey(Key key, bool down);
    void postPointer(const PointerEvent& event);

    // ---- runtime side: the start of a frame takes in what was posted
    void beginFrame();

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
};

}  // namespace engine
