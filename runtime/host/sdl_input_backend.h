// The window's one input backend: SDL2 events (keyboard, mouse, touch, game controllers,
// window focus and size) to the engine's input and the touch-controls overlays, at the same
// points where scripts (scenarios, the autopilot) post theirs. The window host hands it
// every event it does not handle itself (F11, Alt+Enter, F3, F, resize, quit).
//
// - Keyboard: W, A, S, D walk and Shift runs (the overlay), E acts and Escape is the back
//   key (the engine's input); every key press but F also goes to the buttons as a shortcut
//   by its SDL name ("Space", "C", "Escape"), so Space throws, C hides and leaves and
//   Escape pauses. F is the window's flashlight and posts nothing here. A button whose
//   shortcut names no key is logged as an error when its scene loads.
// - Mouse: during play it is captured (relative mode) and its motion turns the view; the
//   capture ends on pause, in menus, on Escape and when the window loses focus, and comes
//   back on the next click in the window during play (or when play resumes). Uncaptured,
//   the left button and the motion are pointer -1 for the UI.
// - Touch: each finger is a pointer (ids from 0, the lowest free one first); the mouse
//   events SDL makes up from touches are skipped.
// - Game controller: the left stick walks, the right stick looks (dead zone 15 %), A acts,
//   B is back (and "Escape"), Start "Escape", X and the right shoulder "Space", Y "C", the
//   left shoulder runs. Out of play (menus, pause) the D-pad and the left stick move the
//   focus over the buttons and A presses the focused one (InputQueue::postNavigate,
//   postSubmit). The right stick's press is the window's flashlight. Controllers are
//   opened as SDL reports them.
// - Focus loss and gain go to every live component as the engine's focus event
//   (Component::onApplicationFocus, through the world); the game answers a loss with its
//   own pause. A loss also commits the store.
//
// "During play": a first-person controller is live and the time scale is not 0. It does
// not draw, poll SDL or handle the window's own keys. Depends on SDL2, the engine,
// the input queue (runtime/input) and the UI's runtime side (runtime/ui: the window's size).
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/touch_controls.h"
#include "runtime/core/world_core.h"
#include "runtime/input/input_queue.h"
#include "runtime/ui/ui_backend.h"

namespace runtime {

class SdlInputBackend : private FrameSystem {
public:
    static constexpr float kStickDeadZone = 0.15f;  // of full deflection

    SdlInputBackend(engine::World& world, InputQueue& input, UiBackend& ui);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // Posts what the event means for the next frame; false for events it does not use.
    bool handle(const SDL_Event& event);

    // The mouse is held by the window (relative mode) as of the last frame's end.
    bool mouseCaptured() const { return captured_; }
    // Play as of now: a live first-person controller and time running.
    bool inPlay() const;

private:
    // FrameSystem: after each frame, capture or release the mouse; after a scene load,
    // name every button shortcut that is no key's name (it could never be pressed).
    void endOfFrame() override { updateCapture(); }
    void sceneLoaded() override;
    void updateCapture();

    bool key(const SDL_KeyboardEvent& e, bool down);
    bool button(const SDL_ControllerButtonEvent& e, bool down);
    bool axis(const SDL_ControllerAxisEvent& e);
    bool finger(const SDL_TouchFingerEvent& e);
    void windowEvent(const SDL_WindowEvent& e);
    void loseFocus();
    template <class F>
    void toOverlays(F&& f);
    // Screen pixels, origin bottom-left: SDL counts y from the top.
    engine::Vec2 fromWindow(float x, float y) const;
    int pointerId(SDL_FingerID finger, bool add);

    engine::World& world_;
    InputQueue& input_;
    UiBackend& ui_;
    std::vector<SDL_FingerID> fingers_;  // index = the pointer id given to the finger
    std::vector<SDL_GameController*> pads_;
    engine::Vec2 left_{0, 0}, right_{0, 0};
    bool captured_ = false;
    bool heldOff_ = false;  // Escape let the mouse go: wait for a click or for play to resume
    bool wasInPlay_ = false;
    bool focused_ = true;
    bool mouseDown_ = false;    // the left button's press was posted as pointer -1
    bool stickPushed_ = false;  // the left stick is past half way (one focus step per push)
};

}  // namespace runtime
