// SDL2 events to the engine's input and the overlays.
#include "runtime/host/sdl_input_backend.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/time.h"
#include "runtime/input/first_person_controller.h"

namespace runtime {

namespace {

using engine::ControlKey;
using engine::GamepadButton;
using engine::InputDevice;
using engine::PointerPhase;

// Keys the overlay holds.
ControlKey overlayKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_w: return ControlKey::W;
        case SDLK_a: return ControlKey::A;
        case SDLK_s: return ControlKey::S;
        case SDLK_d: return ControlKey::D;
        case SDLK_SPACE: return ControlKey::Space;
        case SDLK_c: return ControlKey::C;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return ControlKey::Shift;
        default: return ControlKey::None;
    }
}

// Count stands for "no overlay button"; button() tests for it before it posts.
GamepadButton padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        default: return GamepadButton::Count;
    }
}

// The key a gamepad button presses on the buttons, or nullptr.
const char* padShortcut(Uint8 b) {
    // These are the same names key() posts for real keys, so one shortcut on a Button answers to
    // both the keyboard and the gamepad.
    switch (b) {
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START: return "Escape";
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Space";
        case SDL_CONTROLLER_BUTTON_Y: return "C";
        default: return nullptr;
    }
}

float stick(Sint16 v) {
    // The range of Sint16 is lopsided: -32768 / 32767 falls just below -1, hence the clamp. The
    // dead zone cuts without rescaling: 4000 gives 0.12 and becomes 0, while 8000 gives 0.24 and
    // passes as it is.
    float a = std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
    return std::fabs(a) < SdlInputBackend::kStickDeadZone ? 0.0f : a;
}

// Visits the parent before its children, depth first. `f` is passed by reference, so what it
// gathers lasts through the whole walk. Whether an object is active is not tested here; inPlay()
// does that in its own callback.
template <class F>
void eachObject(engine::SceneObject& o, F& f) {
    f(o);
    for (engine::SceneObject* child : o.children()) eachObject(*child, f);
}

// The D-pad's directions for the menus' focus (x right, y up), or zero.
engine::Vec2 padDirection(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return {0, 1};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {0, -1};
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {-1, 0};
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {1, 0};
        default: return {0, 0};
    }
}

}  // namespace

// Registering is what brings the endOfFrame() and sceneLoaded() calls. The three references are
// kept, so the world, the queue and the UI must outlive this object.
SdlInputBackend::SdlInputBackend(engine::World& world, InputQueue& input, UiBackend& ui) : world_(world), input_(input), ui_(ui) {
    WorldCore::of(world_).addSystem(this, FramePhase::Window);
}

// The world holds a plain pointer to this system, so it is taken out first. Relative mode belongs
// to SDL and would outlast this object if it were not ended here. SDL must still be running at
// this point, which is why the window host resets its input before it shuts SDL down.
SdlInputBackend::~SdlInputBackend() {
    WorldCore::of(world_).removeSystem(this);
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

// Finds the overlays anew on each call, so those that come and go with scenes need no
// registration. `f` runs once for each overlay, so it is called as it stands and not forwarded.
template <class F>
void SdlInputBackend::toOverlays(F&& f) {
    auto each = [&](engine::SceneObject& o) {
        for (engine::TouchControls* c : o.getComponents<engine::TouchControls>()) f(*c);
    };
    for (engine::SceneObject* root : world_.roots()) eachObject(*root, each);
}

// The time scale is tested first because it spares the walk over the scene. Once a live controller
// is found the walk still goes on, but `live` skips the remaining lookups.
bool SdlInputBackend::inPlay() const {
    if (world_.context().time.timeScale() <= 0) return false;
    bool live = false;
    auto find = [&](engine::SceneObject& o) {
        if (!live && o.activeInHierarchy())
            if (auto* c = o.getComponent<engine::FirstPersonController>(); c && c->isActiveAndEnabled()) live = true;
    };
    for (engine::SceneObject* root : world_.roots()) eachObject(*root, find);
    return live;
}

void SdlInputBackend::updateCapture() {
    bool play = inPlay();
    // Only the change from no play to play clears the hold. Escape that pauses the game frees the
    // mouse, and resuming captures it again; if Escape does not stop play, the mouse stays free
    // until a click.
    if (play && !wasInPlay_) heldOff_ = false;  // play began or resumed
    wasInPlay_ = play;
    bool want = play && focused_ && !heldOff_ && input_.lastDevice() != InputDevice::Touch;
    // Runs at each frame's end, so SDL is called only when the state changes.
    if (want == captured_) return;
    captured_ = want;
    // While captured, handle() drops the button's events before they become pointers, so the real
    // release would never reach the UI and the press would hang. The Up is posted here instead,
    // and clearing mouseDown_ keeps a later release from being posted a second time.
    if (mouseDown_ && want) {  // a press in progress ends where the pointer is
        input_.postPointer({-1, PointerPhase::Up, input_.pointerPosition()});
        mouseDown_ = false;
    }
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
}

void SdlInputBackend::sceneLoaded() {
    auto check = [&](engine::SceneObject& o) {
        // An empty shortcut means the button has none and is passed over. A bad name is only
        // logged; the button itself is left as it is.
        for (engine::Button* b : o.getComponents<engine::Button>())
            if (!b->shortcut.empty() && SDL_GetKeyFromName(b->shortcut.c_str()) == SDLK_UNKNOWN)
                world_.context().log.error("Button '" + o.path() + "': shortcut '" + b->shortcut + "' is no key's name");
    };
    for (engine::SceneObject* root : world_.roots()) eachObject(*root, check);
}

// In a window 720 high, y = 100 from the top becomes 620 from the bottom.
engine::Vec2 SdlInputBackend::fromWindow(float x, float y) const { return {x, ui_.screenSize().y - y}; }

// An id is an index into fingers_, so slots are emptied, not erased. With fingers 0 and 1 down,
// lifting 0 leaves 1 as it is, and the next finger takes 0. An unknown finger gives -2, since -1
// is the mouse's pointer.
int SdlInputBackend::pointerId(SDL_FingerID finger, bool add) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
    if (!add) return -2;
    // The lowest free id, as a phone numbers its touches.
    auto free = std::find(fingers_.begin(), fingers_.end(), SDL_FingerID(-1));
    if (free != fingers_.end()) {
        *free = finger;
        return static_cast<int>(free - fingers_.begin());
    }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size()) - 1;
}

bool SdlInputBackend::key(const SDL_KeyboardEvent& e, bool down) {
    SDL_Keycode k = e.keysym.sym;
    if (k == SDLK_f) return false;  // the window's flashlight
    // Held keys repeat their down event; these count as used but post nothing, so one press acts
    // once.
    if (e.repeat) return true;
    InputDevice kb = InputDevice::KeyboardMouse;
    bool used = false;
    // Both keys post the fixed name "Escape", so a device's back key presses the same buttons as
    // Escape does. heldOff_ takes effect when updateCapture() next runs.
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        input_.postKey(engine::Key::Back, down, kb);
        if (down) {
            heldOff_ = true;
            input_.postShortcut("Escape", kb);
        }
        return true;
    }
    if (k == SDLK_e) {
        input_.postKey(engine::Key::E, down, kb);
        used = true;
    }
    // The release is posted as well as the press, so that the overlay can end a held key. There is
    // no return here: Space goes to the overlay and then, on its press, to the buttons as a
    // shortcut too.
    if (ControlKey c = overlayKey(k); c != ControlKey::None) {
        toOverlays([&](engine::TouchControls& o) { InputAccess::postKey(o, c, down); });
        input_.postDevice(kb);
        used = true;
    }
    if (down && k != SDLK_UNKNOWN) {
        input_.postShortcut(SDL_GetKeyName(k), kb);
        used = true;
    }
    return used;
}

bool SdlInputBackend::button(const SDL_ControllerButtonEvent& e, bool down) {
    bool used = false;
    // The D-pad counts as used during play too, although it moves no focus then.
    if (engine::Vec2 d = padDirection(e.button); d != engine::Vec2(0)) {
        if (down && !inPlay()) input_.postNavigate(d);
        used = true;
    }
    // A does not set `used` here because padButton() below knows it as well. Out of play one press
    // therefore goes both to the focused button and to the overlays.
    if (e.button == SDL_CONTROLLER_BUTTON_A && down && !inPlay()) input_.postSubmit();
    if (e.button == SDL_CONTROLLER_BUTTON_B) {
        input_.postKey(engine::Key::Back, down, InputDevice::Gamepad);
        used = true;
    }
    if (GamepadButton b = padButton(e.button); b != GamepadButton::Count) {
        toOverlays([&](engine::TouchControls& o) { InputAccess::postGamepadButton(o, b, down); });
        used = true;
    }
    if (const char* shortcut = padShortcut(e.button)) {
        if (down) input_.postShortcut(shortcut, InputDevice::Gamepad);
        used = true;
    }
    if (used) input_.postDevice(InputDevice::Gamepad);
    return used;
}

bool SdlInputBackend::axis(const SDL_ControllerAxisEvent& e) {
    // SDL counts the sticks' y downward; the overlay's y is forward (up).
    switch (e.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: left_.x = stick(e.value); break;
        case SDL_CONTROLLER_AXIS_LEFTY: left_.y = -stick(e.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: right_.x = stick(e.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: right_.y = -stick(e.value); break;
        default: return false;
    }
    // An event carries one axis only, so left_ and right_ keep the last value of the others and
    // both sticks are posted whole.
    toOverlays([&](engine::TouchControls& o) { InputAccess::postGamepadSticks(o, left_, right_); });
    // Out of play the left stick steps the menus' focus: once each time it is pushed past
    // half way, in the direction it points most.
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX || e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // A stick at (0.6, 0.2) has length 0.63 and steps right; it must come back to 0.5 or less
        // before it can step again. stickPushed_ is kept up during play too, so a stick still held
        // from walking when a menu opens does not move the focus.
        bool pushed = glm::length(left_) > 0.5f;
        if (pushed && !stickPushed_ && !inPlay())
            input_.postNavigate(std::fabs(left_.x) > std::fabs(left_.y) ? engine::Vec2(left_.x > 0 ? 1 : -1, 0)
                                                                        : engine::Vec2(0, left_.y > 0 ? 1 : -1));
        stickPushed_ = pushed;
    }
    // A stick at rest (or drifting inside the dead zone) is no sign of the gamepad's use.
    if (stick(e.value) != 0) input_.postDevice(InputDevice::Gamepad);
    return true;
}

bool SdlInputBackend::finger(const SDL_TouchFingerEvent& e) {
    // Touch positions are fractions of the window.
    engine::Vec2 size = ui_.screenSize();
    engine::Vec2 at = fromWindow(e.x * size.x, e.y * size.y);
    // Only a finger going down may take a new id.
    int id = pointerId(e.fingerId, e.type == SDL_FINGERDOWN);
    if (id < 0) return true;  // a finger that went down before we listened
    PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                         : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                  : PointerPhase::Move;
    input_.postPointer({id, phase, at});
    // The id is freed after its Up is posted, so the next finger to land can reuse it.
    if (phase == PointerPhase::Up) fingers_[static_cast<size_t>(id)] = SDL_FingerID(-1);
    return true;
}

void SdlInputBackend::loseFocus() {
    WorldCore::of(world_).applicationFocus(false);  // the game pauses itself
    // Saving follows the focus event, so that it can include what the game changes in its answer.
    // A context may have no store.
    if (engine::PersistentStore* store = world_.context().store) store->save();
}

void SdlInputBackend::windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: ui_.setScreenSize({float(e.data1), float(e.data2)}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Must be set before updateCapture(), which reads it. Calling that here frees the
            // mouse at once and not at the next frame's end; after a gain, the frame's end decides
            // on the capture.
            focused_ = false;
            loseFocus();
            updateCapture();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            WorldCore::of(world_).applicationFocus(true);
            break;
        default: break;
    }
}

bool SdlInputBackend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return key(e.key, e.type == SDL_KEYDOWN);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return button(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION: return axis(e.caxis);
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival `which` is a device index, on removal an instance id, hence the different
            // SDL calls. Opened pads are kept so that they can be closed.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                // Taken off the list before it is closed, so the destructor does not close it
                // again.
                std::erase(pads_, pad);
                SDL_GameControllerClose(pad);
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Posted before the captured test, so that clicks count as mouse use in either state.
            // updateCapture() does not capture while touch was the last device.
            input_.postDevice(InputDevice::KeyboardMouse);
            if (captured_) return true;  // no pointer while the cursor is hidden
            if (down) heldOff_ = false;  // a click in the window takes the mouse back during play
            // A release whose press was never posted, or was already ended by the capture, has
            // nothing to end.
            if (!down && !mouseDown_) return true;
            mouseDown_ = down;
            input_.postPointer(
                {-1, down ? PointerPhase::Down : PointerPhase::Up, fromWindow(float(e.button.x), float(e.button.y))});
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            if (!captured_) {
                input_.postPointer({-1, PointerPhase::Move, fromWindow(float(e.motion.x), float(e.motion.y))});
                return true;
            }
            engine::Vec2 screen = ui_.screenSize();
            // Relative motion, with y turned to point up as in fromWindow().
            engine::Vec2 pixels(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
            toOverlays([&](engine::TouchControls& o) {
                // Canvas units of the overlay, which keep their shape: the shorter side's.
                float unit = screen.x > 0 && screen.y > 0
                                 ? std::min(screen.x / o.referenceResolution.x, screen.y / o.referenceResolution.y)
                                 : 1.0f;
                // In a 1600 by 720 window with a reference of 800 by 600 the unit is min(2, 1.2) =
                // 1.2, so 24 pixels of motion become 20 canvas units. A window without a size uses
                // 1, which avoids dividing by zero.
                InputAccess::postLook(o, unit > 0 ? pixels / unit : pixels);
            });
            input_.postDevice(InputDevice::KeyboardMouse);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return finger(e.tfinger);
        case SDL_WINDOWEVENT:
            windowEvent(e.window);
            // Names the same three events that windowEvent() acts on; keep the two in step.
            return e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                   e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        default: return false;
    }
}

}  // namespace runtime
