// Scenario expectations of what an object plays: its animator's state and parameters, and the
// sounds started on it since the last one matched.
#include "engine/animation.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"
#include "runtime/scenario/sound_recorder.h"

namespace runtime {

using nlohmann::json;

namespace {

// The sounds started on an object since its last matched one.
std::string soundHeard(ScenarioRun& run, const json& e) {
    std::string error;
    engine::SceneObject* o = run.object(e["sound"], error);
    if (!o) return error;
    bool none, oneShot;
    if (!readBool(e, "none", false, none, error) || !readBool(e, "oneShot", false, oneShot, error)) return error;
    // none is false both when the key is missing and when it is given as false, so contains has to
    // tell the two apart.
    if (e.contains("none") && !none) return "\"none\" takes only true";
    if (none && (e.contains("clip") || e.contains("oneShot"))) return "\"none\" takes no \"clip\" or \"oneShot\"";
    if (e.contains("clip") && !e["clip"].is_string()) return "\"clip\" must be a clip name";
    const std::string path = o->path();
    const auto& started = run.sounds().started();
    // This is a reference into the recorder, looked up by the object's path: moving it at a match
    // is what makes the next expectation on the same object go on from there. A restart replaces
    // the recorder.
    size_t& cursor = run.sounds().cursor(path);
    std::string heard;
    // Suppose the object started "step", "jump" and "step" at 0, 1 and 2, with the cursor at 0.
    // Expecting the clip "jump" passes over 0 and leaves the cursor at 2, so a following "step"
    // matches the one at 2; the one at 0 can no longer match.
    for (size_t i = cursor; i < started.size(); ++i) {
        const SoundRecorder::Started& s = started[i];
        if (s.object != path) continue;
        heard += std::string(heard.empty() ? "" : ", ") + "\"" + s.clip + "\"" + (s.oneShot ? " (one-shot)" : "");
        // "none" looks through to the end without moving the cursor, so that the failure can list
        // every sound heard.
        if (none) continue;
        if (e.contains("clip") && s.clip != e["clip"].get<std::string>()) continue;
        // Without "oneShot" in the expectation either way of playing matches; the false that
        // readBool fills in must not act as a filter.
        if (e.contains("oneShot") && s.oneShot != oneShot) continue;
        cursor = i + 1;
        return "";
    }
    if (none) return heard.empty() ? "" : refText(e["sound"]) + ": expected no sound, heard " + heard;
    std::string want = "a sound";
    if (e.contains("clip")) want = json(e["clip"]).dump();
    if (e.contains("oneShot")) want += oneShot ? " as a one-shot" : " as its own clip (not a one-shot)";
    return refText(e["sound"]) + ": expected " + want + ", heard " + (heard.empty() ? "none" : heard);
}

}  // namespace

void addPlaybackScenarioExpectations() {
    ScenarioRunner::addExpectation("animator",
                                   {{}, {"param", "is", "state"}, [](ScenarioRun& run, const json& e) -> std::string {
                                        std::string error;
                                        engine::SceneObject* o = run.object(e["animator"], error);
                                        if (!o) return error;
                                        auto* animator = o->getComponent<engine::Animator>();
                                        if (!animator) return refText(e["animator"]) + " has no animator";
                                        // The table can only say that keys are optional, so which
                                        // go together is settled here: "state" alone, "param" with
                                        // "is", or all three. An "is" without "param" is refused
                                        // even beside "state".
                                        if (!e.contains("param") && !e.contains("state"))
                                            return "expected \"param\" with \"is\", or \"state\"";
                                        if (e.contains("param") != e.contains("is")) return "\"param\" and \"is\" go together";
                                        if (e.contains("param")) {
                                            if (!e["param"].is_string()) return "\"param\" must be a parameter's name";
                                            if (!e["is"].is_boolean()) return "\"is\" must be true or false";
                                            std::string name = e["param"].get<std::string>();
                                            // This is asked before GetBool, so that a misspelt
                                            // name is reported as such and not taken for a
                                            // parameter with a value.
                                            if (!animator->hasParameter(name))
                                                return refText(e["animator"]) + ": the animator has no parameter '" + name + "'";
                                            bool want = e["is"].get<bool>(), seen = animator->GetBool(name);
                                            if (seen != want)
                                                return refText(e["animator"]) + ": expected '" + name + "' " +
                                                       (want ? "true" : "false") + ", saw " + (seen ? "true" : "false");
                                        }
                                        // With both given, both must hold; the state is looked at
                                        // only after the parameter has matched.
                                        if (e.contains("state")) {
                                            if (!e["state"].is_string()) return "\"state\" must be a state's name";
                                            std::string want = e["state"].get<std::string>();
                                            if (animator->currentStateName() != want)
                                                return refText(e["animator"]) + ": expected the state \"" + want + "\", saw \"" +
                                                       animator->currentStateName() + "\"";
                                        }
                                        return "";
                                    }});
    ScenarioRunner::addExpectation("sound", {{}, {"clip", "oneShot", "none"}, soundHeard});
}

}  // namespace runtime
