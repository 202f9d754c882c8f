// Scenario steps and expectations on scene objects and their components: destroying,
// enabling, placing (position, rotation, a rigid body's velocity), delayed calls; and what
// an object's rotation, velocity, animator, sounds and copies are.
#include <functional>

#include <glm/geometric.hpp>

#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"
#include "runtime/scenario/sound_recorder.h"

namespace runtime {

using nlohmann::json;

namespace {

// A component named with its type ("@Obj#Type"): steps that change one say which.
engine::Component* namedComponent(ScenarioRun& run, const json& ref, std::string& error) {
    if (ref.is_string() && ref.get<std::string>().find('#') == std::string::npos) {
        error = "name the component with its type: \"" + refText(ref) + "#Type\"";
        return nullptr;
    }
    return run.component(ref, error);
}

std::string destroy(ScenarioRun& run, const json& s) {
    std::string error;
    const json& ref = s["destroy"];
    bool component = ref.is_string() && ref.get<std::string>().find('#') != std::string::npos;
    if (component) {
        engine::Component* c = run.component(ref, error);
        if (!c) return error;
        run.world().destroy(c);
        return "";
    }
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return error;
    run.world().destroy(o);
    return "";
}

std::string place(ScenarioRun& run, const json& s) {
    std::string error;
    engine::SceneObject* o = run.object(s["place"], error);
    if (!o) return error;
    if (!s.contains("position") && !s.contains("rotation") && !s.contains("velocity"))
        return "expected \"position\", \"rotation\" or \"velocity\"";
    engine::Vec3 position, rotation, velocity;
    if (s.contains("position") && !vec3Of(s["position"], position)) return "expected \"position\": [x, y, z] (metres)";
    if (s.contains("rotation") && !vec3Of(s["rotation"], rotation))
        return "expected \"rotation\": [pitch, yaw, roll] (degrees)";
    if (s.contains("velocity") && !vec3Of(s["velocity"], velocity)) return "expected \"velocity\": [x, y, z] (m/s)";
    engine::Rigidbody* body = o->getComponent<engine::Rigidbody>();
    if (s.contains("velocity") && !body) return refText(s["place"]) + " has no rigid body";
    if (s.contains("position")) {
        // An agent on the navigation mesh is moved by its crowd: it goes there on the mesh.
        auto* agent = o->getComponent<engine::NavMeshAgent>();
        if (agent && agent->isActiveAndEnabled()) {
            if (!agent->warp(position)) return refText(s["place"]) + ": no navigation mesh near " + showVec3(position);
        } else {
            o->setPosition(position);
        }
    }
    if (s.contains("rotation")) o->setRotation(engine::euler(rotation));
    if (s.contains("velocity")) {
        if (body->isKinematic) return refText(s["place"]) + ": a kinematic body has no velocity of its own";
        body->setVelocity(velocity);
    }
    return "";
}

// The sounds started on an object since its last matched one.
std::string soundHeard(ScenarioRun& run, const json& e) {
    std::string error;
    engine::SceneObject* o = run.object(e["sound"], error);
    if (!o) return error;
    bool none, oneShot;
    if (!readBool(e, "none", false, none, error) || !readBool(e, "oneShot", false, oneShot, error)) return error;
    if (e.contains("none") && !none) return "\"none\" takes only true";
    if (none && (e.contains("clip") || e.contains("oneShot"))) return "\"none\" takes no \"clip\" or \"oneShot\"";
    if (e.contains("clip") && !e["clip"].is_string()) return "\"clip\" must be a clip name";
    const std::string path = o->path();
    const auto& started = run.sounds().started();
    size_t& cursor = run.sounds().cursor(path);
    std::string heard;
    for (size_t i = cursor; i < started.size(); ++i) {
        const SoundRecorder::Started& s = started[i];
        if (s.object != path) continue;
        heard += std::string(heard.empty() ? "" : ", ") + "\"" + s.clip + "\"" + (s.oneShot ? " (one-shot)" : "");
        if (none) continue;
        if (e.contains("clip") && s.clip != e["clip"].get<std::string>()) continue;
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

void countNamed(const engine::SceneObject& o, const std::string& name, int activity, int& n) {
    if (o.destroyed()) return;
    if (o.name() == name && (activity < 0 || o.activeInHierarchy() == (activity == 1))) ++n;
    for (const engine::SceneObject* c : o.children()) countNamed(*c, name, activity, n);
}

}  // namespace

void addObjectScenarioSteps() {
    ScenarioRunner::addStep("destroy", {{}, {}, destroy});
    ScenarioRunner::addStep("enable", {{"is"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::Component* c = namedComponent(run, s["enable"], error);
        if (!c) return error;
        if (!s["is"].is_boolean()) return "\"is\" must be true or false";
        c->setEnabled(s["is"].get<bool>());
        return "";
    }});
    ScenarioRunner::addStep("cancelInvoke", {{"method"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
        std::string error;
        engine::Component* c = namedComponent(run, s["cancelInvoke"], error);
        if (!c) return error;
        if (!s["method"].is_string()) return "\"method\" must be an operation's name";
        c->cancelInvoke(s["method"].get<std::string>());
        return "";
    }});
    ScenarioRunner::addStep("place", {{}, {"position", "rotation", "velocity"}, place});

    ScenarioRunner::addExpectation("enabled", {{"is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::Component* c = namedComponent(run, e["enabled"], error);
        if (!c) return error;
        if (!e["is"].is_boolean()) return "\"is\" must be true or false";
        bool want = e["is"].get<bool>();
        if (c->enabled() == want) return "";
        return refText(e["enabled"]) + ": expected " + (want ? "enabled" : "disabled") + ", saw " +
               (c->enabled() ? "enabled" : "disabled");
    }});
    ScenarioRunner::addExpectation("invoking", {{"method", "is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::Component* c = namedComponent(run, e["invoking"], error);
        if (!c) return error;
        if (!e["method"].is_string()) return "\"method\" must be an operation's name";
        if (!e["is"].is_boolean()) return "\"is\" must be true or false";
        bool want = e["is"].get<bool>(), seen = c->isInvoking(e["method"].get<std::string>());
        if (seen == want) return "";
        return refText(e["invoking"]) + ": expected " + (want ? "a" : "no") + " pending call of " +
               e["method"].get<std::string>() + ", saw " + (seen ? "one" : "none");
    }});
    ScenarioRunner::addExpectation("rotation", {{"is"}, {"within"}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["rotation"], error);
        if (!o) return error;
        engine::Vec3 want;
        if (!vec3Of(e["is"], want)) return "expected \"is\": [pitch, yaw, roll] (degrees)";
        double within;
        if (!readNumber(e, "within", 0.1, within, error)) return error;
        float off = engine::angleBetween(o->rotation(), engine::euler(want));
        if (off <= within) return "";
        return refText(e["rotation"]) + ": expected within " + formatNumber(within) + " degrees of " + showVec3(want) +
               ", saw " + showVec3(o->eulerAngles()) + " (" + formatNumber(off) + " degrees off)";
    }});
    ScenarioRunner::addExpectation("velocity", {{"is"}, {"within"}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["velocity"], error);
        if (!o) return error;
        auto* body = o->getComponent<engine::Rigidbody>();
        if (!body) return refText(e["velocity"]) + " has no rigid body";
        engine::Vec3 want;
        if (!vec3Of(e["is"], want)) return "expected \"is\": [x, y, z] (m/s)";
        double within;
        if (!readNumber(e, "within", 0.01, within, error)) return error;
        engine::Vec3 v = body->velocity();
        if (glm::distance(v, want) <= within) return "";
        return refText(e["velocity"]) + ": expected a velocity within " + formatNumber(within) + " m/s of " +
               showVec3(want) + ", saw " + showVec3(v);
    }});
    ScenarioRunner::addExpectation("animator", {{}, {"param", "is", "state"}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["animator"], error);
        if (!o) return error;
        auto* animator = o->getComponent<engine::Animator>();
        if (!animator) return refText(e["animator"]) + " has no animator";
        if (!e.contains("param") && !e.contains("state")) return "expected \"param\" with \"is\", or \"state\"";
        if (e.contains("param") != e.contains("is")) return "\"param\" and \"is\" go together";
        if (e.contains("param")) {
            if (!e["param"].is_string()) return "\"param\" must be a parameter's name";
            if (!e["is"].is_boolean()) return "\"is\" must be true or false";
            std::string name = e["param"].get<std::string>();
            if (!animator->hasParameter(name)) return refText(e["animator"]) + ": the animator has no parameter '" + name + "'";
            bool want = e["is"].get<bool>(), seen = animator->GetBool(name);
            if (seen != want)
                return refText(e["animator"]) + ": expected '" + name + "' " + (want ? "true" : "false") + ", saw " +
                       (seen ? "true" : "false");
        }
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
    ScenarioRunner::addExpectation("count", {{"is"}, {"active"}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["count"].is_string() || e["count"].get<std::string>().empty()) return "\"count\" must be an object name";
        if (!e["is"].is_number_integer()) return "\"is\" must be a count";
        bool active;
        std::string error;
        if (!readBool(e, "active", true, active, error)) return error;
        int activity = e.contains("active") ? (active ? 1 : 0) : -1;
        std::string name = e["count"].get<std::string>();
        int n = 0;
        for (const engine::SceneObject* root : run.world().roots()) countNamed(*root, name, activity, n);
        int want = e["is"].get<int>();
        if (n == want) return "";
        std::string which = activity < 0 ? "" : activity ? " active" : " inactive";
        return "expected " + std::to_string(want) + which + " object(s) named \"" + name + "\", saw " + std::to_string(n);
    }});
}

}  // namespace runtime
