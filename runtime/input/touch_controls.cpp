// The touch-controls overlay: the presses the UI system left it (on the stick and the
// zones, placed by the player's settings), posted keys, gamepad and mouse motion, and the
// held-key query. It does no hit tests of other UI elements: the UI system owns that
// decision. Depends on the engine's world, input, settings and UI service only.
#include "engine/touch_controls.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "runtime/core/world_core.h"

namespace engine {

namespace {

// The array has one slot for each value below Count. Extra rows do not compile, but a missing row
// leaves a null name, which the text comparison in the codec's read cannot take, so a new key
// needs its row here.
constexpr std::array<std::pair<ControlKey, const char*>, static_cast<size_t>(ControlKey::Count)> kKeyNames{{
    {ControlKey::None, "None"},
    {ControlKey::E, "E"},
    {ControlKey::Space, "Space"},
    {ControlKey::C, "C"},
    {ControlKey::Shift, "Shift"},
    {ControlKey::F, "F"},
    {ControlKey::W, "W"},
    {ControlKey::A, "A"},
    {ControlKey::S, "S"},
    {ControlKey::D, "D"},
}};

// The gamepad button that counts as each key, or Count for none.
GamepadButton buttonFor(ControlKey key) {
    switch (key) {
        case ControlKey::E: return GamepadButton::A;
        case ControlKey::Space: return GamepadButton::X;
        case ControlKey::C: return GamepadButton::Y;
        case ControlKey::Shift: return GamepadButton::LeftShoulder;
        case ControlKey::F: return GamepadButton::RightShoulder;
        // W, A, S and D have no button: on the gamepad their part is played by the left stick,
        // which move() adds in. keyHeld tests for Count before it uses the result as an index.
        default: return GamepadButton::Count;
    }
}

// Shortens to length 1 and keeps the direction; shorter vectors pass unchanged, so a half-pushed
// stick stays half. (1, 1) becomes about (0.71, 0.71). The test also keeps a zero vector from
// being divided by its length.
Vec2 clampLength(Vec2 v) {
    float l = glm::length(v);
    return l > 1 ? v / l : v;
}

// The settings' size of the controls, in the range the settings allow.
float touchScale(const Settings& s) { return std::clamp(s.touchSize, 0.5f, 2.0f); }

}  // namespace

const char* controlKeyName(ControlKey key) {
    for (const auto& [k, n] : kKeyNames)
        if (k == key) return n;
    return "None";
}

// An empty string means success. On failure `out` keeps the value it had. The match is exact,
// including case.
std::string Codec<ControlKey>::read(ControlKey& out, const Value& v, Resolver&) {
    if (!v.isText()) return "expected " + kind() + ", got " + v.kindName();
    for (const auto& [k, n] : kKeyNames)
        if (v.asText() == n) {
            out = k;
            return "";
        }
    return "unknown key \"" + v.asText() + "\"";
}

// Fills a local zone and moves it to `out` only when every entry was read, so a failed read leaves
// the caller's zone as it was. Unknown entry names are errors, which catches misspellings that
// would otherwise pass as absent.
std::string Codec<TouchZone>::read(TouchZone& out, const Value& v, Resolver& r) {
    if (!v.isRecord()) return "expected " + kind() + ", got " + v.kindName();
    static const char* const known[] = {"name", "min", "max", "key", "drawn", "producesKey", "look", "withStick"};
    for (const auto& [name, value] : v.asRecord())
        if (std::find(std::begin(known), std::end(known), name) == std::end(known))
            return "touch zone: unknown entry '" + name + "'";
    TouchZone z;
    std::string e;
    // Reads one entry into one field. The first error stops all later calls, so that error is the
    // one reported. An absent entry keeps the default of TouchZone.
    auto take = [&](const char* name, auto& field) {
        if (!e.empty()) return;
        if (const Value* x = v.entry(name)) {
            e = Codec<std::decay_t<decltype(field)>>::read(field, *x, r);
            if (!e.empty()) e = std::string("touch zone '") + name + "': " + e;
        }
    };
    take("name", z.name);
    take("min", z.min);
    take("max", z.max);
    take("key", z.key);
    take("drawn", z.drawn);
    take("producesKey", z.producesKey);
    take("look", z.look);
    take("withStick", z.withStick);
    if (!e.empty()) return e;
    out = std::move(z);
    return "";
}

// The entry names must match the `known` list in read, or a written zone could not be read back.
Value Codec<TouchZone>::write(const TouchZone& z) {
    return Value(Value::Record{{"name", Value(z.name)},
                               {"min", Codec<Vec2>::write(z.min)},
                               {"max", Codec<Vec2>::write(z.max)},
                               {"key", Codec<ControlKey>::write(z.key)},
                               {"drawn", Value(z.drawn)},
                               {"producesKey", Value(z.producesKey)},
                               {"look", Value(z.look)},
                               {"withStick", Value(z.withStick)}});
}

std::vector<TouchZone> TouchControls::defaultZones() {
    // A phone in landscape: the left thumb on the stick, the right thumb looks and presses.
    return {
        TouchZone{"Look", {640, 0}, {1280, 720}, ControlKey::None, false, false, true},
        TouchZone{"Jump", {1130, 50}, {1250, 170}, ControlKey::Space, true, true, false},
        TouchZone{"Crouch", {1130, 200}, {1250, 320}, ControlKey::C, true, true, false},
        TouchZone{"Run", {60, 360}, {180, 480}, ControlKey::Shift, true, true, false, true},
        TouchZone{"Throw", {980, 50}, {1100, 170}, ControlKey::F, true, true, false},
        TouchZone{"Action", {1000, 330}, {1160, 490}, ControlKey::E, true, true, false},
    };
}

// A bad index gets a spare zone, reset at each such call, so what a caller writes to it reaches no
// real zone.
TouchZone& TouchControls::zone(int index) {
    if (index >= 0 && index < zoneCount()) return zones[static_cast<size_t>(index)];
    spare_ = TouchZone{};
    return spare_;
}

// The zone in reference units after the player's settings. The index is not checked here: the
// callers keep it in range.
TouchZone TouchControls::placed(int index) const {
    TouchZone z = zones[static_cast<size_t>(index)];
    const Settings& settings = this->settings();
    // Buttons grow about their own centre. With size 1.5, Jump's 1130 to 1250 has centre 1190 and
    // half width 90, so it becomes 1100 to 1280. Look zones keep their size.
    if (!z.look) {
        Vec2 c = (z.min + z.max) * 0.5f, half = (z.max - z.min) * 0.5f * touchScale(settings);
        z.min = c - half;
        z.max = c + half;
    }
    if (settings.leftHanded) {
        // Mirroring swaps the edges: the new minimum comes from the old maximum, so both are
        // worked out before either is stored. With a width of 1280, 1130 to 1250 becomes 30 to
        // 150.
        float minX = referenceResolution.x - z.max.x, maxX = referenceResolution.x - z.min.x;
        z.min.x = minX;
        z.max.x = maxX;
    }
    return z;
}

// beginFrame does not ask this, so presses and keys are still taken while another device is in
// use.
bool TouchControls::visible() const { return isActiveAndEnabled() && !otherDeviceInUse_; }

bool TouchControls::zonePressed(int index) const {
    // Lifted presses count too, so a quick tap shows for its frame. The test for zone >= 0 keeps
    // an index of -1 from matching the stick's press.
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.zone == index && p.zone >= 0; });
}

// Any one source is enough: a pressed zone that produces the key, a posted key, key E of the
// engine's input, or the gamepad button from buttonFor. The early return matters because Count
// would index past the end of keys_.
bool TouchControls::keyHeld(ControlKey key) const {
    if (key == ControlKey::None || key == ControlKey::Count) return false;
    for (const Press& p : presses_)
        if (p.zone >= 0 && p.zone < zoneCount()) {
            // The range was checked because a press stores only an index, and the zone list may
            // have become shorter since.
            const TouchZone& z = zones[static_cast<size_t>(p.zone)];
            if (z.key == key && z.producesKey) return true;
        }
    if (keys_[static_cast<int>(key)]) return true;
    // Key E of the keyboard: held, or pressed in this frame (a tap released before the frame
    // began counts for the frame it was pressed in).
    if (key == ControlKey::E && input() && (input()->keyHeld(Key::E) || input()->keyDown(Key::E))) return true;
    GamepadButton b = buttonFor(key);
    return b != GamepadButton::Count && buttons_[static_cast<int>(b)];
}

// Keys, touch stick and gamepad add up before the length is limited: a stick at (0.6, 0) with D
// held gives 1.6, cut to 1. Opposite keys cancel out.
Vec2 TouchControls::move() const {
    Vec2 keys{static_cast<float>(keyHeld(ControlKey::D)) - static_cast<float>(keyHeld(ControlKey::A)),
              static_cast<float>(keyHeld(ControlKey::W)) - static_cast<float>(keyHeld(ControlKey::S))};
    return clampLength(stickValue_ + keys + padLeft_);
}

void TouchControls::postKey(ControlKey key, bool down) {
    // beginFrame uses the index on its arrays without a check, so None and Count have to be
    // stopped here.
    if (key != ControlKey::None && key != ControlKey::Count)
        posted_.push_back(Posted{Posted::Kind::Key, static_cast<int>(key), down, {}, {}});
}

void TouchControls::postGamepadButton(GamepadButton button, bool down) {
    if (button != GamepadButton::Count) posted_.push_back(Posted{Posted::Kind::Button, static_cast<int>(button), down, {}, {}});
}

void TouchControls::postGamepadSticks(Vec2 left, Vec2 right) {
    // The left stick is limited by length, the right one on each axis separately, so (1, 1)
    // survives only on the right.
    posted_.push_back(Posted{Posted::Kind::Sticks, 0, false, clampLength(left), glm::clamp(right, Vec2(-1), Vec2(1))});
}

// Motion is summed, not queued, so several posts between two frames all count.
void TouchControls::postLook(Vec2 delta) { pendingLook_ += delta; }

// Connects the overlay to the world's frame. It holds a plain reference, so it has to leave the
// world's systems before the overlay goes, which onDestroy sees to.
struct TouchControls::FrameHook : runtime::FrameSystem {
    explicit FrameHook(TouchControls& o) : overlay(o) {}
    void beginFrame() override { overlay.beginFrame(); }
    void sceneUnloading() override { overlay.releaseAll(); }
    TouchControls& overlay;
};

// Defined below FrameHook because destroying joined_ needs that type complete.
TouchControls::~TouchControls() = default;

void TouchControls::awake() {
    // A repeated awake must not register a second hook, or beginFrame would run twice in a frame.
    if (joined_) return;
    joined_ = std::make_unique<FrameHook>(*this);
    runtime::WorldCore::of(world()).addSystem(joined_.get(), runtime::FramePhase::Overlay);
}

void TouchControls::onDisable() { releaseAll(); }

void TouchControls::onDestroy() {
    if (!joined_) return;
    // Unregister first: the world was given a raw pointer, which reset() leaves dangling.
    runtime::WorldCore::of(world()).removeSystem(joined_.get());
    joined_.reset();
}

// Ends touches only. Posted keys, buttons and gamepad sticks stay as they are until their own
// release or new position is posted.
void TouchControls::releaseAll() {
    presses_.clear();
    stickValue_ = Vec2(0);
}

void TouchControls::beginFrame() {
    // A key or button pressed and released between two frames is held for this frame: its
    // release waits for the next one, so that a quick tap is never lost.
    std::vector<Posted> later;
    // These mark what went down during this call. `held` alone cannot tell, since a key held since
    // an earlier frame has to be released at once.
    bool keyPressed[static_cast<int>(ControlKey::Count)] = {};
    bool buttonPressed[static_cast<int>(GamepadButton::Count)] = {};
    for (const Posted& p : posted_) {
        // Sticks are positions, not presses, so the last one posted wins and nothing needs to
        // wait.
        if (p.kind == Posted::Kind::Sticks) {
            padLeft_ = p.a;
            padRight_ = p.b;
            continue;
        }
        bool* held = p.kind == Posted::Kind::Key ? keys_ : buttons_;
        bool* pressed = p.kind == Posted::Kind::Key ? keyPressed : buttonPressed;
        // A release already put off for the same key or button. There is at most one, because a
        // second is not added and a new press removes it.
        auto waiting =
            std::find_if(later.begin(), later.end(), [&](const Posted& l) { return l.kind == p.kind && l.index == p.index; });
        // Down, up leaves the key held with its release in `later`. Down, up, down removes that
        // release, so the key stays held into the next frame as well.
        if (p.down) {
            held[p.index] = pressed[p.index] = true;
            if (waiting != later.end()) later.erase(waiting);  // pressed again: still held
        } else if (pressed[p.index]) {
            if (waiting == later.end()) later.push_back(p);
        } else {
            // The press belongs to an earlier frame, which has seen it, so the release takes
            // effect now.
            held[p.index] = false;
        }
    }
    // Releases put off become the first posts of the next frame, ahead of anything posted from
    // here on. There `pressed` starts out false, so they go through.
    posted_ = std::move(later);
    if (const Input* input = this->input()) {
        // Frames without any device use keep the last answer, so the overlay does not flicker
        // while nothing is touched.
        if (input->deviceUsed()) otherDeviceInUse_ = input->lastDevice() != InputDevice::Touch;
    }
    // Set before takePointers, which adds the drags of look zones on top. Taking it before the
    // test for being enabled also keeps motion from piling up while the overlay is off.
    look_ = pendingLook_;
    pendingLook_ = Vec2(0);
    // Comes after the posts are handled, so a key released while the overlay is off does not stay
    // held.
    if (!isActiveAndEnabled()) {
        releaseAll();
        return;
    }
    takePointers();
}

// The element's own rectangle, or the whole screen when it has none or an empty one. Without a UI
// or a screen size there is no result, and the callers then work in plain reference units. `frame`
// selects which of the UI's two rectangles is asked for.
std::optional<ScreenRect> TouchControls::overlayRect(bool frame) const {
    UI* ui = this->ui();
    if (!ui) return std::nullopt;
    auto rect = frame ? ui->frameRect(sceneObject()) : ui->screenRect(sceneObject());
    if (rect && rect->size().x > 0 && rect->size().y > 0) return rect;
    Vec2 size = ui->screenSize();
    if (size.x > 0 && size.y > 0) return ScreenRect{Vec2(0), size};
    return std::nullopt;
}

// The smaller of the two ratios, so that controls keep their shape and fit both ways. For a
// reference of 1280 by 720, an overlay of 2400 by 1080 gives 1.875 and 1.5, so 1.5 is used.
float TouchControls::pixelsPerUnit(const std::optional<ScreenRect>& rect) const {
    if (!rect || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    Vec2 r = rect->size() / referenceResolution;
    return std::min(r.x, r.y);
}

// Keeps each zone at its distance from the nearer edge instead of stretching the layout. With a
// reference width of 1280, an overlay from 0 to 2400 and scale 1.5, Jump's 1130 to 1250 is nearer
// the high edge: 2400 - 150 * 1.5 = 2175, and 2400 - 30 * 1.5 = 2355.
ScreenRect TouchControls::onScreen(const TouchZone& z, const std::optional<ScreenRect>& rect) const {
    if (!rect) return ScreenRect{z.min, z.max};
    float s = pixelsPerUnit(rect);
    ScreenRect out;
    for (int axis = 0; axis < 2; ++axis) {
        float ref = referenceResolution[axis], lo = rect->min[axis], hi = rect->max[axis];
        bool low = z.min[axis] + z.max[axis] <= ref;  // nearer the lower edge
        auto map = [&](float v) { return low ? lo + v * s : hi - (ref - v) * s; };
        // An edge on or beyond the reference border goes with the overlay's border on that side,
        // so a full-width zone fills a wide overlay. In the example above 0 to 1280 gives 0 to
        // 2400, where `map` alone would end at 1920.
        out.min[axis] = z.min[axis] <= 0 ? lo + z.min[axis] * s : map(z.min[axis]);
        out.max[axis] = z.max[axis] >= ref ? hi + (z.max[axis] - ref) * s : map(z.max[axis]);
    }
    return out;
}

// Zones marked withStick go off together with the stick; the others do not depend on it. A bad
// index is simply off.
bool TouchControls::zoneOn(int index, bool stickOn) const {
    return index >= 0 && index < zoneCount() && (stickOn || !zones[static_cast<size_t>(index)].withStick);
}

ScreenRect TouchControls::zoneScreenRect(int index) const {
    if (index < 0 || index >= zoneCount()) return ScreenRect{};
    std::optional<ScreenRect> overlay = overlayRect(false);
    Vec2 centre{0, 0};
    float radius = 0;
    // stickArea is called only for its answer; centre and radius are not used. A zone that is off
    // gives the empty rectangle.
    if (!zoneOn(index, stickArea(overlay, false, centre, radius))) return ScreenRect{};
    return onScreen(placed(index), overlay);
}

ScreenRect TouchControls::stickScreenRect() const {
    std::optional<ScreenRect> rect = overlayRect(false);
    Vec2 centre{0, 0};
    float radius = 0;
    if (!stickArea(rect, false, centre, radius)) return ScreenRect{};
    return ScreenRect{centre - Vec2(radius), centre + Vec2(radius)};
}

// False means the stick is off. The centre and radius may then be unset or only partly filled in,
// so read them only after true.
bool TouchControls::stickArea(const std::optional<ScreenRect>& overlay, bool frame, Vec2& centre, float& radius) const {
    const Settings& settings = this->settings();
    if (!stick) {
        Vec2 c = stickCentre;
        if (settings.leftHanded) c.x = referenceResolution.x - c.x;
        // The centre is passed as a zone of no size, so it is held to the nearer edge by the same
        // rule as the buttons.
        centre = onScreen(TouchZone{"", c, c}, overlay).min;
        radius = stickRadius * pixelsPerUnit(overlay);
    } else {
        if (!stick->activeInHierarchy() || !ui()) return false;
        auto rect = frame ? ui()->frameRect(*stick) : ui()->screenRect(*stick);
        if (!rect) return false;
        centre = rect->centre();
        radius = std::min(rect->size().x, rect->size().y) * 0.5f;
        if (settings.leftHanded) {
            float left = overlay ? overlay->min.x : 0, right = overlay ? overlay->max.x : referenceResolution.x;
            // Mirrors about the overlay's middle: between 0 and 2400, a centre at 300 goes to
            // 2100.
            centre.x = left + right - centre.x;
        }
    }
    radius *= touchScale(settings);
    // A radius of zero counts as off, which also keeps takePointers from dividing by it.
    return radius > 0;
}

// The pointer leads into presses_, so it must not be used after an erase or push_back there. A
// lifted press is passed by, so the same pointer id can start a new press in the same frame.
TouchControls::Press* TouchControls::pressOf(int pointer) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == pointer && !p.lifted; });
    return it == presses_.end() ? nullptr : &*it;
}

void TouchControls::takePointers() {
    // The stick off: its press ends, and so do the presses of the zones that go with it.
    auto stickOff = [this] {
        // Removes the stick's press and every press whose zone goes with the stick, or whose index
        // no longer exists.
        std::erase_if(presses_, [this](const Press& p) { return p.zone < 0 || !zoneOn(p.zone, false); });
        stickValue_ = Vec2(0);
    };
    // Stands before the return for frames without events, so that hiding the stick ends its press
    // even when the finger lies still.
    if (stick && !stick->activeInHierarchy()) stickOff();
    // A tap of the last frame has had its frame.
    if (std::erase_if(presses_, [](const Press& p) { return p.lifted; }) > 0 &&
        std::none_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.zone < 0; }))
        stickValue_ = Vec2(0);
    // Without pointer events nothing changes; the layout is read only when they come.
    const Input* input = this->input();
    if (!input || input->pointerEvents().empty()) return;
    std::optional<ScreenRect> overlay = overlayRect(true);
    Vec2 centre{0, 0};
    float radius = 0;
    bool stickOn = stickArea(overlay, true, centre, radius);
    if (!stickOn) stickOff();
    std::vector<ScreenRect> placedZones;
    placedZones.reserve(zones.size());
    // Built for every zone, including those that are off, so the positions match the indices of
    // `zones`.
    for (int i = 0; i < zoneCount(); ++i) placedZones.push_back(onScreen(placed(i), overlay));
    const float unit = pixelsPerUnit(overlay);
    const std::vector<PointerEvent>& events = input->pointerEvents();
    std::vector<int> downNow;  // pointers that went down in this frame's events
    for (size_t n = 0; n < events.size(); ++n) {
        if (input->takenByUi(n)) continue;  // a button's, a drag's or a panel's
        const PointerEvent& e = events[n];
        Vec2 at = e.position;
        Press* p = pressOf(e.id);
        switch (e.phase) {
            case PointerPhase::Down: {
                // A second Down without an Up replaces the old press. The erase makes `p` invalid,
                // and this case does not use it again.
                if (p) std::erase_if(presses_, [&](const Press& q) { return q.pointer == e.id && !q.lifted; });
                // -2 means nothing was hit, -1 the stick, and 0 or more is a zone's index.
                Press press{e.id, -2, at};
                // The stick is tried before the zones, so it wins where they overlap.
                if (stickOn && glm::length(at - centre) <= radius) {
                    press.zone = -1;
                } else {
                    for (int i = zoneCount() - 1; i >= 0; --i)
                        if (zones[static_cast<size_t>(i)].takesPresses() && zoneOn(i, stickOn) &&
                            placedZones[static_cast<size_t>(i)].contains(at)) {
                            press.zone = i;
                            break;
                        }
                }
                // A press that hit nothing is not kept, so its later Move and Up find no press and
                // do nothing.
                if (press.zone != -2) {
                    presses_.push_back(press);
                    downNow.push_back(e.id);
                }
                break;
            }
            case PointerPhase::Move:
                if (!p) break;
                // A press keeps the zone it began in; there is no new hit test when the finger
                // slides out. Dividing by `unit` makes the motion independent of screen size: 30
                // pixels at scale 1.5 turn the view by 20 units.
                if (p->zone >= 0 && p->zone < zoneCount() && zones[static_cast<size_t>(p->zone)].look)
                    look_ += (at - p->last) / unit;
                p->last = at;
                break;
            case PointerPhase::Up:
                if (!p) break;
                // A tap that began in this frame's events holds its zone for this frame, so
                // that a finger quicker than the frame is not lost.
                if (std::find(downNow.begin(), downNow.end(), e.id) != downNow.end()) {
                    // The press stays in the list until the next takePointers removes it, so
                    // keyHeld and zonePressed still see the tap in this frame.
                    p->last = at;
                    p->lifted = true;  // no longer the finger's: pressOf passes it by
                } else {
                    std::erase_if(presses_, [&](const Press& q) { return q.pointer == e.id && !q.lifted; });
                }
                break;
        }
    }
    // Worked out afresh from where the finger last was. At radius 100, a finger 50 to the right of
    // the centre gives (0.5, 0), and one outside the circle gives length 1.
    stickValue_ = Vec2(0);
    if (stickOn)
        for (const Press& p : presses_)
            if (p.zone < 0) stickValue_ = clampLength((p.last - centre) / radius);
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::TouchControls, TouchControls) {
    type.field("referenceResolution", &engine::TouchControls::referenceResolution);
    type.field("zones", &engine::TouchControls::zones);
    type.field("stick", &engine::TouchControls::stick);
    type.field("stickCentre", &engine::TouchControls::stickCentre);
    type.field("stickRadius", &engine::TouchControls::stickRadius);
}
