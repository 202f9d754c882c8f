// Scenario steps and expectations of the player's controls: fingers on the touch zones,
// hardware keys and gamepad sticks posted to the touch-controls overlay, and where an
// object stands.
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>

#include "engine/input.h"
#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "runtime/scenario/scenario_runner.h"

namespace runtime {

using nlohmann::json;

namespace {

std::string refText(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// The overlay a step names ("@Canvas/TouchControls").
engine::TouchControls* overlayOf(ScenarioRun& run, const json& ref, std::string& error) {
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return nullptr;
    auto* overlay = o->getComponent<engine::TouchControls>();
    if (!overlay) error = refText(ref) + " has no TouchControls";
    return overlay;
}

bool keyNamed(const json& name, engine::ControlKey& out) {
    if (!name.is_string()) return false;
    for (int k = 1; k < static_cast<int>(engine::ControlKey::Count); ++k)
        if (name.get<std::string>() == engine::controlKeyName(static_cast<engine::ControlKey>(k))) {
            out = static_cast<engine::ControlKey>(k);
            return true;
        }
    return false;
}

bool vec2Of(const json& j, engine::Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

bool vec3Of(const json& j, engine::Vec3& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// A finger per zone, so that several zones can be held at once (and apart from taps).
constexpr int kZoneFingerBase = 100;

// A finger goes down on (or comes up from) the centre of a zone; one frame runs.
std::string fingerOnZone(ScenarioRun& run, const json& s, const char* key, engine::PointerPhase phase) {
    std::string error;
    engine::TouchControls* overlay = overlayOf(run, s[key], error);
    if (!overlay) return error;
    if (!s["zone"].is_number_integer()) return "expected \"zone\": an index";
    int zone = s["zone"].get<int>();
    if (zone < 0 || zone >= overlay->zoneCount())
        return "no zone " + std::to_string(zone) + " (the overlay has " + std::to_string(overlay->zoneCount()) + ")";
    if (!run.context().input) return "this game has no input service";
    engine::Vec2 at = overlay->zoneScreenRect(zone).centre();
    run.context().input->postPointer({kZoneFingerBase + zone, phase, at});
    run.frame();
    return "";
}

void registerControlSteps() {
    ScenarioRunner::addStep("touch", [](ScenarioRun& run, const json& s) {
        return fingerOnZone(run, s, "touch", engine::PointerPhase::Down);
    });
    ScenarioRunner::addStep("untouch", [](ScenarioRun& run, const json& s) {
        return fingerOnZone(run, s, "untouch", engine::PointerPhase::Up);
    });
    ScenarioRunner::addStep("key", [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::TouchControls* overlay = overlayOf(run, s["key"], error);
        if (!overlay) return error;
        engine::ControlKey key;
        if (!keyNamed(s.value("name", json()), key)) return "expected \"name\": a key (E, Space, C, Shift, F, W, A, S, D)";
        if (!s.contains("down") || !s["down"].is_boolean()) return "expected \"down\": true or false";
        overlay->postKey(key, s["down"].get<bool>());
        return "";
    });
    ScenarioRunner::addStep("sticks", [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::TouchControls* overlay = overlayOf(run, s["sticks"], error);
        if (!overlay) return error;
        engine::Vec2 move{0, 0}, look{0, 0};
        if (s.contains("move") && !vec2Of(s["move"], move)) return "expected \"move\": [x, y]";
        if (s.contains("look") && !vec2Of(s["look"], look)) return "expected \"look\": [x, y]";
        overlay->postGamepadSticks(move, look);
        return "";
    });

    ScenarioRunner::addExpectation("keyHeld", [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::TouchControls* overlay = overlayOf(run, e["keyHeld"], error);
        if (!overlay) return error;
        engine::ControlKey key;
        if (!keyNamed(e.value("key", json()), key)) return "expected \"key\": a key (E, Space, C, Shift, F, W, A, S, D)";
        bool want = e.value("is", true);
        if (overlay->keyHeld(key) == want) return "";
        return std::string("key ") + engine::controlKeyName(key) + ": expected " + (want ? "held" : "not held") +
               ", saw " + (want ? "not held" : "held");
    });
    ScenarioRunner::addExpectation("position", [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["position"], error);
        if (!o) return error;
        engine::Vec3 want;
        if (!vec3Of(e.value("is", json()), want)) return "expected \"is\": [x, y, z]";
        float within = e.value("within", 0.01f);
        engine::Vec3 p = o->position();
        if (glm::distance(p, want) <= within) return "";
        char text[160];
        std::snprintf(text, sizeof text, "%s: expected within %.3f m of [%.3f, %.3f, %.3f], saw [%.3f, %.3f, %.3f]",
                      refText(e["position"]).c_str(), within, want.x, want.y, want.z, p.x, p.y, p.z);
        return text;
    });
}

}  // namespace

void addControlScenarioSteps() {
    static bool once = (registerControlSteps(), true);
    (void)once;
}

}  // namespace runtime
