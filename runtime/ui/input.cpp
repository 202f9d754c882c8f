// The input's queries on the state of the current frame (runtime/input/input_queue.cpp
// takes the posted events in).
#include "engine/input.h"

namespace engine {

bool Input::keyDown(Key key) const { return keys_[static_cast<int>(key)].down; }

bool Input::keyHeld(Key key) const { return keys_[static_cast<int>(key)].held; }

bool Input::keyUp(Key key) const { return keys_[static_cast<int>(key)].up; }

int Input::touchCount() const { return static_cast<int>(touches_.size()); }

Touch Input::touch(int index) const {
    return index >= 0 && index < static_cast<int>(touches_.size()) ? touches_[index] : Touch{};
}

Vec2 Input::pointerPosition() const { return pointer_; }

const std::vector<PointerEvent>& Input::pointerEvents() const { return events_; }

}  // namespace engine
