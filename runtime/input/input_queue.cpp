// The input's intake: events posted between frames become the next frame's state.
#include "runtime/input/input_queue.h"

#include <algorithm>
#include <cctype>

namespace runtime {

using engine::InputDevice;
using engine::PointerEvent;
using engine::PointerPhase;
using engine::Touch;

void InputQueue::postKey(engine::Key key, bool down, InputDevice device) {
    pendingKeys_.push_back(KeyEvent{key, down});
    postDevice(device);
}

void InputQueue::postPointer(const PointerEvent& event) {
    pendingPointers_.push_back(event);
    postDevice(event.id < 0 ? InputDevice::KeyboardMouse : InputDevice::Touch);
}

void InputQueue::postShortcut(const std::string& keyName, InputDevice device) {
    if (!keyName.empty()) pendingShortcuts_.push_back(keyName);
    postDevice(device);
}

void InputQueue::postNavigate(engine::Vec2 direction) {
    if (direction.x == 0 && direction.y == 0) return;
    pendingNavigation_.push_back(direction);
    postDevice(InputDevice::Gamepad);
}

// The zero vector marks a press. postNavigate drops zero directions, so a zero in the list can
// only come from here, and its place among the moves is kept.
void InputQueue::postSubmit() {
    pendingNavigation_.push_back(engine::Vec2(0));
    postDevice(InputDevice::Gamepad);
}

// Only the last device posted before a frame counts: a key and then a touch leave Touch for
// beginFrame to take.
void InputQueue::postDevice(InputDevice device) {
    pendingDevice_ = device;
    devicePosted_ = true;
}

// Clears only `down`. `held` stays set, so the later release still gives `up` in beginFrame. Case
// is ignored, and any other name changes nothing.
void InputQueue::takeKeyOfShortcut(const std::string& keyName) {
    std::string name;
    for (char c : keyName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "escape" || name == "ac back")
        keys_[static_cast<int>(engine::Key::Back)].down = false;
    else if (name == "e")
        keys_[static_cast<int>(engine::Key::E)].down = false;
}

void InputQueue::beginFrame() {
    if (devicePosted_) lastDevice_ = pendingDevice_;
    deviceUsed_ = devicePosted_;
    devicePosted_ = false;
    // `down` and `up` last one frame, while `held` carries over. A press and release posted
    // together give both edges in the same frame with `held` false at the end; a repeated down
    // while held gives no second edge.
    for (auto& k : keys_) k.down = k.up = false;
    keyScratch_.swap(pendingKeys_);
    pendingKeys_.clear();
    for (const KeyEvent& e : keyScratch_) {
        KeyState& k = keys_[static_cast<int>(e.key)];
        if (e.down && !k.held) {
            k.down = true;
            k.held = true;
        } else if (!e.down && k.held) {
            k.up = true;
            k.held = false;
        }
    }
    keyScratch_.clear();
    events_.swap(pendingPointers_);
    pendingPointers_.clear();
    // One flag for each event, by the same index, so it is sized after the swap and before
    // markTakenByUi can be called.
    taken_.assign(events_.size(), false);
    shortcuts_.swap(pendingShortcuts_);
    pendingShortcuts_.clear();
    navigation_.swap(pendingNavigation_);
    pendingNavigation_.clear();
    for (const PointerEvent& e : events_) {
        pointer_ = e.position;
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
        switch (e.phase) {
            case PointerPhase::Down:
                // A second Down for a known id moves that touch, so an id is never listed twice.
                if (it == touches_.end())
                    touches_.push_back(Touch{e.id, e.position});
                else
                    it->position = e.position;
                break;
            case PointerPhase::Move:
                if (it != touches_.end()) it->position = e.position;
                break;
            case PointerPhase::Up:
                if (it != touches_.end()) touches_.erase(it);
                break;
        }
    }
}

}  // namespace runtime
