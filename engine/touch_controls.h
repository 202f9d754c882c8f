// The touch-controls overlay: an on-screen stick and touch zones laid out as on a phone
// held in landscape, and the held-key query of the game's actions.
//
// The overlay is a component on a UI object (under a canvas); it works while that object
// is shown. Its zones are rectangles in canvas units of `referenceResolution` (1280 x 720,
// origin bottom-left, y up) spread over the overlay object's own rectangle. Each zone can
// be switched for drawing and for producing its key on its own, and a zone marked
// `withStick` goes with the stick: while the stick is off (its element hidden) the zone is
// neither drawn nor pressed, and a press on it ends. The reference units keep
// their shape on any window: they scale by the overlay's side that is shorter for the
// reference, and each zone keeps to the edges it is nearer (a zone that reaches an edge of
// the reference reaches that edge of the overlay), so a square stays square and a thumb's
// button stays by the thumb on a wide phone and on a tablet. The UI system decides who
// owns a press (engine/input.h): the overlay gets every press that no button, drag events
// or panel takes. Such a press goes to the stick when it lands on it, otherwise to the
// top-most zone under it that takes presses (a zone takes presses while it is drawn,
// produces its key or is a look zone); later zones lie above earlier ones. A press stays
// with its zone until its pointer is released, wherever the pointer goes; two fingers
// work the stick and a look zone at once.
//
// The player's settings shape the layout: `touchSize` scales the stick and the zones that
// take presses but do not look about their own centres, and `leftHanded` mirrors the whole
// overlay left to right (the stick on the right, the actions on the left). zoneScreenRect
// and stickScreenRect give the zones and the stick where presses find them, for drawing;
// each is empty while what it gives is off.
//
// The default layout: zone 0 the look area (the right half of the screen, not drawn),
// zones 1 "Jump" (Space), 2 "Crouch" (C), 3 "Run" (Shift, above the stick and with it), 4 "Throw" (F)
// and 5 "Action" (E). The stick is the element `stick` (its rectangle, centre and half
// its smaller side) or, with no element set, a circle at `stickCentre` of `stickRadius`;
// hiding the stick's element switches the stick off.
//
// The held-key query counts a pressed zone that produces the key, a hardware key and a
// gamepad button: E is key E of the engine's input or the gamepad's A; Space the gamepad's
// X, C its Y, Shift its left shoulder, F its right shoulder. Movement (the stick, keys W, A,
// S, D and the gamepad's left stick) and looking (drags in look zones, mouse motion posted
// by the window and the gamepad's right stick) are read as vectors. While a gamepad or the
// keyboard and mouse are the devices in use the overlay is not drawn (visible() is false);
// the next touch brings it back. Before any device is used it is drawn.
//
// Pointers come from the engine's input (engine/input.h); the keys the engine's input does
// not know, the gamepad and captured mouse motion are posted to the overlay by the window's
// devices or by scripts, through the runtime's input (runtime/input/input_queue.h).
// Everything posted before a frame belongs to that frame, which takes it in at its start;
// within a frame every query gives the same answer. A key or button pressed
// and released before the same frame (a quick tap) is held for that frame and released in
// the next, and so are key E of the engine's input and a finger's tap on a zone or the
// stick (down and up between two frames: the zone is pressed for one frame).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace runtime {
struct InputAccess;
}

namespace engine {

enum class ControlKey { None, E, Space, C, Shift, F, W, A, S, D, Count };
enum class GamepadButton { A, B, X, Y, LeftShoulder, RightShoulder, Count };

// "E", "Space", "C", "Shift", "F", "W", "A", "S", "D" or "None".
const char* controlKeyName(ControlKey key);

template <>
struct Codec<ControlKey> {
    static std::string kind() { return "key (\"None\", \"E\", \"Space\", \"C\", \"Shift\", \"F\", \"W\", \"A\", \"S\", \"D\")"; }
    static std::string read(ControlKey& out, const Value& v, Resolver&);
    static Value write(const ControlKey& k) { return Value(controlKeyName(k)); }
};

struct TouchZone {
    std::string name;
    Vec2 min{0, 0};  // canvas units of the reference resolution
    Vec2 max{0, 0};
    ControlKey key = ControlKey::None;
    bool drawn = true;        // shown on the screen
    bool producesKey = true;  // a press produces `key`
    bool look = false;        // drags in it turn the view
    bool withStick = false;   // drawn and pressed only while the stick is on

    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool takesPresses() const { return drawn || producesKey || look; }
};

// A zone in a scene: { "name": "Action", "min": [x, y], "max": [x, y], "key": "E",
// "drawn": true, "producesKey": true, "look": false, "withStick": false }; absent entries
// keep their defaults.
template <>
struct Codec<TouchZone> {
    static std::string kind() {
        return "touch zone {\"name\", \"min\", \"max\", \"key\", \"drawn\", \"producesKey\", \"look\", \"withStick\"}";
    }
    static std::string read(TouchZone& out, const Value& v, Resolver& r);
    static Value write(const TouchZone& z);
};

class TouchControls : public Component {
public:
    static constexpr int kActionZone = 5;  // produces key E

    // Scene fields.
    Vec2 referenceResolution{1280, 720};
    std::vector<TouchZone> zones = defaultZones();
    SceneObject* stick = nullptr;  // the stick's element; none: the circle below
    Vec2 stickCentre{200, 200};    // canvas units
    float stickRadius = 120;       // canvas units

    static std::vector<TouchZone> defaultZones();

    // ---- the game's side
    int zoneCount() const { return static_cast<int>(zones.size()); }
    // Zone `index`; an index out of range gives a spare zone that does nothing.
    TouchZone& zone(int index);
    void setZoneDrawn(int index, bool drawn) { zone(index).drawn = drawn; }
    void setZoneProducesKey(int index, bool produces) { zone(index).producesKey = produces; }
    // A pointer is down on the zone.
    bool zonePressed(int index) const;
    // Where zone `index` lies on the screen, in pixels, as the settings place it (for
    // drawing and for scripted presses); empty while it goes with a stick that is off.
    ScreenRect zoneScreenRect(int index) const;
    // The square around the stick's circle on the screen, in pixels; empty while it is off.
    ScreenRect stickScreenRect() const;
    // Whether the overlay is drawn: shown, and no gamepad, keyboard or mouse used since the last touch.
    bool visible() const;
    // Held in this frame: a pressed zone producing it, a hardware key or a gamepad button.
    bool keyHeld(ControlKey key) const;
    // Movement in this frame, x to the right and y forward, length at most 1.
    Vec2 move() const;
    // The stick alone (a press on it), length at most 1.
    Vec2 stickValue() const { return stickValue_; }
    // This frame's look drags in canvas units (x to the right, y up), with posted mouse motion.
    Vec2 look() const { return look_; }
    // The gamepad's right stick, each axis -1..1: a turning rate.
    Vec2 lookRate() const { return padRight_; }

    ~TouchControls() override;
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Devices and scripts post through the runtime's input (runtime/input/input_queue.h);
    // posts take effect in the next frame.
    friend struct runtime::InputAccess;
    void postKey(ControlKey key, bool down);
    void postGamepadButton(GamepadButton button, bool down);
    void postGamepadSticks(Vec2 left, Vec2 right);
    void postLook(Vec2 delta);  // captured mouse motion, in canvas units

    // The overlay's part in the world's frame: its start and scene unloads (defined by the
    // runtime, runtime/input/touch_controls.cpp).
    struct FrameHook;
    struct Press {
        int pointer = -1;
        int zone = -1;        // -1: the stick
        Vec2 last{0, 0};      // screen pixels
        bool lifted = false;  // released in this frame's events, after it began in them: ends at the next frame
    };
    struct Posted {
        enum class Kind { Key, Button, Sticks } kind;
        int index = 0;
        bool down = false;
        Vec2 a{0, 0}, b{0, 0};
    };
    // At the frame's start: the frame's posts and pointer events, after the engine's input
    // took them in.
    void beginFrame();
    void takePointers();
    void releaseAll();
    // The overlay's rectangle on the screen (the whole screen when it is under no canvas);
    // `frame`: as this frame laid it out.
    std::optional<ScreenRect> overlayRect(bool frame) const;
    // Screen pixels per canvas unit of the overlay.
    float pixelsPerUnit(const std::optional<ScreenRect>& overlay) const;
    // A zone (canvas units) on the screen, kept to its nearer edges.
    ScreenRect onScreen(const TouchZone& zone, const std::optional<ScreenRect>& overlay) const;
    // Zone `index` in canvas units as the settings place it.
    TouchZone placed(int index) const;
    // The stick's centre and radius in screen pixels, as the settings place it; false while
    // it is off. `frame`: the rectangles as this frame laid them out.
    bool stickArea(const std::optional<ScreenRect>& overlay, bool frame, Vec2& centre, float& radius) const;
    // Zone `index` is on: it does not go with the stick, or the stick is on.
    bool zoneOn(int index, bool stickOn) const;
    Press* pressOf(int pointer);

    std::vector<Press> presses_;
    std::vector<Posted> posted_;
    bool keys_[static_cast<int>(ControlKey::Count)] = {};
    bool buttons_[static_cast<int>(GamepadButton::Count)] = {};
    Vec2 padLeft_{0, 0}, padRight_{0, 0};
    Vec2 stickValue_{0, 0};
    Vec2 look_{0, 0};
    Vec2 pendingLook_{0, 0};
    TouchZone spare_;
    bool otherDeviceInUse_ = false;  // a gamepad, or the keyboard and mouse, since the last touch
    // The overlay's place in the world's frame while it takes part in it (a copy of a
    // template joins on its own).
    std::unique_ptr<FrameHook> joined_;
};

}  // namespace engine
