// A canvas with the touch-controls overlay (default zones, the stick element at the
// bottom-left) and helpers to post pointer events, for the input tests.
#pragma once

#include "engine/input.h"
#include "engine/touch_controls.h"
#include "runtime/input/input_queue.h"
#include "tests/fixtures/world_fixture.h"

namespace scene {

inline json rect(json anchorMin, json anchorMax, json pivot, json size, json position) {
    return json{{"type", "RectTransform"}, {"anchorMin", anchorMin}, {"anchorMax", anchorMax},
                {"pivot", pivot},          {"size", size},           {"position", position}};
}

// "Canvas/TouchControls" filling the 1280 x 720 screen, its stick "JoyStick" 240 units wide
// at (60, 60) (centre (180, 180), radius 120), then `more` elements above it.
inline json overlayCanvas(json more = json::array()) {
    json stick = object("JoyStick", vec(0, 0, 0),
                        json::array({rect({0, 0}, {0, 0}, {0, 0}, {240, 240}, {60, 60}), json{{"type", "Image"}}}));
    json overlay = object("TouchControls", vec(0, 0, 0),
                          json::array({rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}),
                                       json{{"type", "TouchControls"}, {"stick", "@Canvas/TouchControls/JoyStick"}}}),
                          json::array({stick}));
    json children = json::array({overlay});
    for (const auto& m : more) children.push_back(m);
    return object("Canvas", vec(0, 0, 0), json::array({json{{"type", "Canvas"}}}), children);
}

}  // namespace scene

class OverlayFixture : public WorldFixture {
protected:
    void pointer(int id, engine::PointerPhase phase, float x, float y) {
        host().input().postPointer(engine::PointerEvent{id, phase, engine::Vec2(x, y)});
    }
    void press(int id, float x, float y) { pointer(id, engine::PointerPhase::Down, x, y); }
    void drag(int id, float x, float y) { pointer(id, engine::PointerPhase::Move, x, y); }
    void release(int id, float x, float y) { pointer(id, engine::PointerPhase::Up, x, y); }
    engine::TouchControls& controls() { return get<engine::TouchControls>("Canvas/TouchControls"); }
};
