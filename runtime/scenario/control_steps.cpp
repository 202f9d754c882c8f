// Scenario steps and expectations of the player's controls: fingers on the touch zones,
// hardware keys and gamepad sticks posted to the touch-controls overlay, and where an
// object stands.
#include <initializer_list>
#include <string>

#include <glm/geometric.hpp>

#include "engine/input.h"
#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "runtime/input/input_queue.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// The overlay a step names ("@Canvas/TouchControls").
engine::TouchControls* overlayOf(ScenarioRun& run, const json& ref, std::string& error) {
    // The steps return error as their result, and an empty result means success, so a null overlay
    // has to come with a text. A failed object lookup leaves its own message; an object without
    // the component gets one here.
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return nullptr;
    auto* overlay = o->getComponent<engine::TouchControls>();
    if (!overlay) error = refText(ref) + " has no TouchControls";
    return overlay;
}

// Finds the key by comparing the text with controlKeyName of the enum values in turn; the match is
// exact, including upper and lower case. On false, out is left untouched, and callers declare it
// without a value, so they must return before using it.
bool keyNamed(const json& name, engine::ControlKey& out) {
    if (!name.is_string()) return false;
    // Starts at 1, so the enum's value 0 can't be named by a scenario. A key added before Count is
    // found without a change here, but the lists in the error messages are written by hand.
    for (int k = 1; k < static_cast<int>(engine::ControlKey::Count); ++k)
        if (name.get<std::string>() == engine::controlKeyName(static_cast<engine::ControlKey>(k))) {
            out = static_cast<engine::ControlKey>(k);
            return true;
        }
    return false;
}

// A finger per zone, so that several zones can be held at once (and apart from taps).
constexpr int kZoneFingerBase = 100;

// A finger goes down on (or comes up from, or taps: both before the frame) the centre of
// a zone; one frame runs.
std::string fingerOnZone(ScenarioRun& run, const json& s, const char* key, std::initializer_list<engine::PointerPhase> phases) {
    // The checks run from overlay to zone to input service, and nothing is posted until they have
    // all passed. A step that fails therefore leaves no finger down and runs no frame.
    std::string error;
    engine::TouchControls* overlay = overlayOf(run, s[key], error);
    if (!overlay) return error;
    if (!s["zone"].is_number_integer()) return "expected \"zone\": an index";
    int zone = s["zone"].get<int>();
    // Zones count from 0, so an overlay with 3 zones takes 0 to 2. This must come before
    // zoneScreenRect, which is asked for the zone by index.
    if (zone < 0 || zone >= overlay->zoneCount())
        return "no zone " + std::to_string(zone) + " (the overlay has " + std::to_string(overlay->zoneCount()) + ")";
    if (!run.context().input) return "this game has no input service";
    // Read once, before the frame, so the Down and Up of a tap land on the same point.
    engine::Vec2 at = overlay->zoneScreenRect(zone).centre();
    // The finger id depends on the zone alone: zone 2 is finger 102 in every step. That is how an
    // "untouch" lifts the finger an earlier "touch" put down, while fingers on other zones stay
    // where they are.
    for (engine::PointerPhase phase : phases)
        InputQueue::of(*run.context().input).postPointer({kZoneFingerBase + zone, phase, at});
    // The frame runs after all phases are queued, so a tap's Down and Up are both waiting when it
    // starts. The step after this one sees the result.
    run.frame();
    return "";
}

}  // namespace

void addControlScenarioSteps() {
    // Leaves the finger down when the step ends; it takes an "untouch" of the same zone to post
    // its Up.
    ScenarioRunner::addStep("touch", {{"zone"}, {}, [](ScenarioRun& run, const json& s) {
                                          return fingerOnZone(run, s, "touch", {engine::PointerPhase::Down});
                                      }});
    ScenarioRunner::addStep("untouch", {{"zone"}, {}, [](ScenarioRun& run, const json& s) {
                                            return fingerOnZone(run, s, "untouch", {engine::PointerPhase::Up});
                                        }});
    // The order in the list is the order of posting, so Down has to stand before Up.
    ScenarioRunner::addStep("tapZone",
                            {{"zone"}, {}, [](ScenarioRun& run, const json& s) {
                                 return fingerOnZone(run, s, "tapZone", {engine::PointerPhase::Down, engine::PointerPhase::Up});
                             }});
    // Posts one change of a key, down or up, straight to the overlay and not through the input
    // queue, so it works without an input service. Unlike the touch steps it runs no frame of its
    // own; several keys can be posted before the scenario moves on.
    ScenarioRunner::addStep("key", {{"name", "down"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                        std::string error;
                                        engine::TouchControls* overlay = overlayOf(run, s["key"], error);
                                        if (!overlay) return error;
                                        engine::ControlKey key;
                                        if (!keyNamed(s["name"], key))
                                            return "expected \"name\": a key (E, Space, C, Shift, F, W, A, S, D)";
                                        if (!s["down"].is_boolean()) return "expected \"down\": true or false";
                                        InputAccess::postKey(*overlay, key, s["down"].get<bool>());
                                        return "";
                                    }});
    // Both sticks are posted together, and one that is left out is sent as [0, 0]. A step with
    // just "move" therefore also posts a centred look stick; to keep both tilted, give both.
    ScenarioRunner::addStep("sticks", {{}, {"move", "look"}, [](ScenarioRun& run, const json& s) -> std::string {
                                           std::string error;
                                           engine::TouchControls* overlay = overlayOf(run, s["sticks"], error);
                                           if (!overlay) return error;
                                           engine::Vec2 move{0, 0}, look{0, 0};
                                           if (s.contains("move") && !vec2Of(s["move"], move)) return "expected \"move\": [x, y]";
                                           if (s.contains("look") && !vec2Of(s["look"], look)) return "expected \"look\": [x, y]";
                                           InputAccess::postGamepadSticks(*overlay, move, look);
                                           return "";
                                       }});

    // Asks the overlay for its present state and runs no frame, so it sees what earlier steps and
    // frames have led to.
    ScenarioRunner::addExpectation("keyHeld", {{"key", "is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                   std::string error;
                                                   engine::TouchControls* overlay = overlayOf(run, e["keyHeld"], error);
                                                   if (!overlay) return error;
                                                   engine::ControlKey key;
                                                   if (!keyNamed(e["key"], key))
                                                       return "expected \"key\": a key (E, Space, C, Shift, F, W, A, S, D)";
                                                   if (!e["is"].is_boolean()) return "\"is\" must be true or false";
                                                   bool want = e["is"].get<bool>();
                                                   if (overlay->keyHeld(key) == want) return "";
                                                   // Reached only when the state differs from want, so
                                                   // what was seen is simply the opposite: wanting true
                                                   // gives "expected held, saw not held".
                                                   return std::string("key ") + engine::controlKeyName(key) + ": expected " +
                                                          (want ? "held" : "not held") + ", saw " + (want ? "not held" : "held");
                                               }});
    // Measures the straight-line distance from the object to the wanted point, not each axis
    // apart. With the default of 0.01 and a target of [1, 0, 2], an object at (1, 0, 2.005) passes
    // and one at (1, 0, 2.02) fails.
    ScenarioRunner::addExpectation("position", {{"is"}, {"within"}, [](ScenarioRun& run, const json& e) -> std::string {
                                                    std::string error;
                                                    engine::SceneObject* o = run.object(e["position"], error);
                                                    if (!o) return error;
                                                    engine::Vec3 want;
                                                    if (!vec3Of(e["is"], want)) return "expected \"is\": [x, y, z]";
                                                    double within;
                                                    if (!readNumber(e, "within", 0.01, within, error)) return error;
                                                    engine::Vec3 p = o->position();
                                                    // The limit itself still passes. A "within" of 0
                                                    // asks for the exact position, which rounding in
                                                    // moving objects seldom gives.
                                                    if (glm::distance(p, want) <= within) return "";
                                                    return refText(e["position"]) + ": expected within " + formatNumber(within) +
                                                           " m of " + showVec3(want) + ", saw " + showVec3(p);
                                                }});
}

}  // namespace runtime
