// Reading animation controllers from JSON (format in controller_data.h).
#include "runtime/animation/controller_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>


namespace runtime {

namespace {
using nlohmann::json;

bool readVec(const json& j, engine::Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool parseController(const std::string& name, const std::string& text, engine::AnimatorControllerData& out,
                     std::string& error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    out = {};
    out.name = name;
    try {
        const json parameters = doc.value("parameters", json::object());
        if (!parameters.is_object()) throw std::runtime_error("parameters must be an object");
        for (auto& [k, v] : parameters.items()) {
            if (!v.is_boolean()) throw std::runtime_error("parameter '" + k + "' is not true or false");
            out.parameters[k] = v.get<bool>();
        }
        const json states = doc.value("states", json::array());
        for (const auto& js : states) {
            engine::AnimState s;
            s.name = js.at("name").get<std::string>();
            s.length = js.value("length", 1.0f);
            s.loop = js.value("loop", true);
            if (!(s.length > 0)) throw std::runtime_error("state '" + s.name + "': length must be positive");
            const json tracks = js.value("tracks", json::array());
            for (const auto& jt : tracks) {
                engine::AnimTrack t;
                t.target = jt.value("target", "");
                for (const auto& jk : jt.at("keys")) {
                    engine::AnimKey k;
                    k.time = jk.at("time").get<float>();
                    if (jk.contains("position")) {
                        if (!readVec(jk["position"], k.position)) throw std::runtime_error("state '" + s.name + "': bad position");
                        k.hasPosition = true;
                    }
                    if (jk.contains("rotation")) {
                        engine::Vec3 e;
                        if (!readVec(jk["rotation"], e)) throw std::runtime_error("state '" + s.name + "': bad rotation");
                        k.rotation = engine::euler(e);
                        k.hasRotation = true;
                    }
                    t.keys.push_back(k);
                }
                std::sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
                s.tracks.push_back(std::move(t));
            }
            const json events = js.value("events", json::array());
            for (const auto& je : events) {
                engine::AnimEvent e;
                e.time = je.at("time").get<float>();
                e.method = je.at("method").get<std::string>();
                const json args = je.value("args", json::array());
                for (const auto& a : args) {
                    if (a.is_boolean()) e.args.emplace_back(a.get<bool>());
                    else if (a.is_number_integer()) e.args.emplace_back(a.get<int64_t>());
                    else if (a.is_number()) e.args.emplace_back(a.get<double>());
                    else if (a.is_string()) e.args.emplace_back(a.get<std::string>());
                    else throw std::runtime_error("event '" + e.method + "': arguments are numbers, truth values or texts");
                }
                s.events.push_back(std::move(e));
            }
            out.states.push_back(std::move(s));
        }
        out.defaultState = doc.value("defaultState", out.states.empty() ? std::string() : out.states[0].name);
        if (!out.states.empty() && !out.state(out.defaultState))
            throw std::runtime_error("no default state '" + out.defaultState + "'");
        const json transitions = doc.value("transitions", json::array());
        for (const auto& jt : transitions) {
            engine::AnimTransition t;
            t.from = jt.at("from").get<std::string>();
            t.to = jt.at("to").get<std::string>();
            t.exitTime = jt.value("exitTime", 0.0f);
            if (!out.state(t.to)) throw std::runtime_error("transition to unknown state '" + t.to + "'");
            if (t.from != "any" && !out.state(t.from)) throw std::runtime_error("transition from unknown state '" + t.from + "'");
            const json conditions = jt.value("conditions", json::array());
            for (const auto& jc : conditions) {
                engine::AnimCondition c{jc.at("parameter").get<std::string>(), jc.value("is", true)};
                if (!out.parameters.count(c.parameter)) throw std::runtime_error("condition on unknown parameter '" + c.parameter + "'");
                t.conditions.push_back(c);
            }
            out.transitions.push_back(std::move(t));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace runtime
