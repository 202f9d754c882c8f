// Reading animation controllers from JSON (format in controller_data.h). As strict as the
// scene loader: every key known, every value of its kind, every name it refers to present;
// an error names where in the file it is ("states[0] 'Intro': events[0]: unknown key 'tme'").
#include "runtime/animation/controller_data.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "runtime/core/json_read.h"

namespace runtime {

namespace {
using nlohmann::json;

// JSON text becomes an AnimatorControllerData, or is rejected with a message that says where the
// trouble is. Small helpers fetch and check single values, the read functions build tracks, events
// and states from them, and parseController() joins the parts. A `where` text is passed down and
// grows at each level. Any helper can give up by throwing, and parseController() turns that into
// false and an error text, so no exception from these checks reaches its caller. Parameters and
// states are read before transitions, which are checked against them.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// At the top level `where` is empty and the message stands without a prefix. As this never
// returns, a caller such as text() needs no return value after it.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Refused(where.empty() ? what : where + ": " + what);
}

// An object whose keys are all among `known`.
const json& object(const json& j, const std::string& where, std::initializer_list<const char*> known) {
    // The type is tested first because the key loop and the later lookups assume an object.
    if (!j.is_object()) refuse(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            refuse(where, "unknown key '" + it.key() + "'");
    return j;
}

// Returns a pointer into the document, valid only as long as the document is. A key whose value is
// null counts as present, so it fails the caller's type check instead of taking the fallback.
const json* member(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// The fallback is a pointer so that "no default, the key is required" differs from "the default is
// an empty text".
std::string text(const json& j, const char* key, const std::string& where, const std::string* fallback = nullptr) {
    const json* v = member(j, key);
    if (!v) {
        if (fallback) return *fallback;
        refuse(where, "missing \"" + std::string(key) + "\"");
    }
    if (!v->is_string()) refuse(where, "\"" + std::string(key) + "\" must be a text");
    return v->get<std::string>();
}

float number(const json& j, const char* key, const std::string& where, float fallback, bool required = false) {
    const json* v = member(j, key);
    if (!v) {
        if (required) refuse(where, "missing \"" + std::string(key) + "\"");
        return fallback;
    }
    if (!v->is_number()) refuse(where, "\"" + std::string(key) + "\" must be a number");
    float f = v->get<float>();
    // A JSON number can be too large for a float: 1e40 becomes infinite in the conversion and is
    // refused here.
    if (!std::isfinite(f)) refuse(where, "\"" + std::string(key) + "\" must be a finite number");
    return f;
}

bool truth(const json& j, const char* key, const std::string& where, bool fallback) {
    const json* v = member(j, key);
    if (!v) return fallback;
    if (!v->is_boolean()) refuse(where, "\"" + std::string(key) + "\" must be true or false");
    return v->get<bool>();
}

// A missing list reads as an empty one, so callers can loop without a test.
const json& list(const json& j, const char* key, const std::string& where) {
    // Static, because the function returns a reference and a local array would be gone by then.
    static const json empty = json::array();
    const json* v = member(j, key);
    if (!v) return empty;
    if (!v->is_array()) refuse(where, "\"" + std::string(key) + "\" must be a list");
    return *v;
}

// The key must be present: callers ask member() first, since at() throws the library's own, less
// helpful error.
engine::Vec3 vec3(const json& j, const char* key, const std::string& where) {
    const json& v = j.at(key);
    engine::Vec3 out{0, 0, 0};
    if (!v.is_array() || v.size() != 3) refuse(where, "\"" + std::string(key) + "\" must be a list of 3 numbers");
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) refuse(where, "\"" + std::string(key) + "\" must be a list of 3 numbers");
        out[i] = v[i].get<float>();
    }
    return out;
}

// Builds the next level of the position: an empty `where` with "states" and 0 gives "states[0]",
// and "states[0] 'Intro'" with "events" and 1 gives "states[0] 'Intro': events[1]".
std::string at(const std::string& where, const char* key, size_t index) {
    return (where.empty() ? "" : where + ": ") + key + "[" + std::to_string(index) + "]";
}

engine::AnimTrack readTrack(const json& jt, const std::string& where, float length) {
    object(jt, where, {"target", "keys"});
    engine::AnimTrack t;
    static const std::string none;
    // The target may be left out; the empty text then makes applyTrack() move the animated object
    // itself.
    t.target = text(jt, "target", where, &none);
    const json& keys = list(jt, "keys", where);
    // Catches a missing "keys" as well, since list() gives an empty list for it.
    if (keys.empty()) refuse(where, "a track needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string w = at(where, "keys", i);
        object(keys[i], w, {"time", "position", "rotation"});
        engine::AnimKey k;
        k.time = number(keys[i], "time", w, 0, true);
        // Both ends are allowed, so a state of length 2 accepts keys at 0 and at 2.
        if (k.time < 0 || k.time > length) refuse(w, "\"time\" must lie within the state's length");
        if (member(keys[i], "position")) {
            k.position = vec3(keys[i], "position", w);
            k.hasPosition = true;
        }
        if (member(keys[i], "rotation")) {
            // The file gives three angles, which euler() turns into the rotation that is stored.
            k.rotation = engine::euler(vec3(keys[i], "rotation", w));
            k.hasRotation = true;
        }
        t.keys.push_back(k);
    }
    // applyTrack() stops at the first key later than the current time, so the order is required,
    // though the file may list keys in any order. The sort is stable, so keys of equal time keep
    // their file order. The later one then takes over from that moment, which allows a sudden
    // jump.
    std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return t;
}

engine::AnimEvent readEvent(const json& je, const std::string& where, float length) {
    object(je, where, {"time", "method", "args"});
    engine::AnimEvent e;
    e.time = number(je, "time", where, 0, true);
    // An event exactly at the end is allowed: a clip that does not loop reaches it when its time
    // is held at the length, and a looping one passes it on the wrap.
    if (e.time < 0 || e.time > length) refuse(where, "\"time\" must lie within the state's length, or it never fires");
    e.method = text(je, "method", where);
    if (e.method.empty()) refuse(where, "\"method\" must name an operation");
    // The order of the tests matters, because is_number() is also true for integers. Tested this
    // way, 3 is stored as an integer and 3.0 as a double. Lists, objects and null are refused.
    for (const auto& a : list(je, "args", where)) {
        if (a.is_boolean())
            e.args.emplace_back(a.get<bool>());
        else if (a.is_number_integer())
            e.args.emplace_back(a.get<int64_t>());
        else if (a.is_number())
            e.args.emplace_back(a.get<double>());
        else if (a.is_string())
            e.args.emplace_back(a.get<std::string>());
        else
            refuse(where, "arguments are numbers, truth values or texts");
    }
    return e;
}

// Reads the name before checking the keys, so that an unknown key is reported with the state's
// name and not only its index. This needs its own object test first.
engine::AnimState readState(const json& js, const std::string& where) {
    if (!js.is_object()) refuse(where, "expected an object");
    engine::AnimState s;
    s.name = text(js, "name", where);
    const std::string w = where + " '" + s.name + "'";
    object(js, w, {"name", "length", "loop", "tracks", "events"});
    s.length = number(js, "length", w, 1.0f);
    // step() takes the time modulo the length for loops, which has no usable result for a length
    // of 0.
    if (!(s.length > 0)) refuse(w, "\"length\" must be above 0");
    s.loop = truth(js, "loop", w, true);
    const json& tracks = list(js, "tracks", w);
    // The length has to be read by now, as the times of keys and events are checked against it.
    for (size_t i = 0; i < tracks.size(); ++i) s.tracks.push_back(readTrack(tracks[i], at(w, "tracks", i), s.length));
    const json& events = list(js, "events", w);
    for (size_t i = 0; i < events.size(); ++i) s.events.push_back(readEvent(events[i], at(w, "events", i), s.length));
    return s;
}

}  // namespace

// Returns true with `out` filled, or false with `error` set. Text that is not JSON, or not an
// object, leaves `out` untouched; a failure after that empties it, so no partial controller
// remains.
bool parseController(const std::string& name, const std::string& source, engine::AnimatorControllerData& out,
                     std::string& error) {
    json doc;
    if (std::string why; !runtime::parseJson(source, doc, why)) {
        error = why;
        return false;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Clears what an earlier use left behind, as the code below adds to the lists and the map.
    out = {};
    out.name = name;
    try {
        object(doc, "", {"parameters", "defaultState", "states", "transitions"});
        const json* parameters = member(doc, "parameters");
        if (parameters && !parameters->is_object()) refuse("", "\"parameters\" must be an object");
        if (parameters)
            for (auto& [k, v] : parameters->items()) {
                if (!v.is_boolean()) refuse("", "parameter '" + k + "' is not true or false");
                out.parameters[k] = v.get<bool>();
            }
        const json& states = list(doc, "states", "");
        std::set<std::string> names;
        for (size_t i = 0; i < states.size(); ++i) {
            engine::AnimState s = readState(states[i], at("", "states", i));
            // Transitions and the default refer to states by name, so two states of one name could
            // not be told apart.
            if (!names.insert(s.name).second) refuse(at("", "states", i), "a second state named '" + s.name + "'");
            out.states.push_back(std::move(s));
        }
        // The first state in the file is the default unless another is named. Without states this
        // is empty, and step() then finds no state to play.
        const std::string first = out.states.empty() ? std::string() : out.states[0].name;
        out.defaultState = text(doc, "defaultState", "", &first);
        if (!out.states.empty() && !out.state(out.defaultState)) refuse("", "no default state '" + out.defaultState + "'");
        const json& transitions = list(doc, "transitions", "");
        for (size_t i = 0; i < transitions.size(); ++i) {
            const std::string w = at("", "transitions", i);
            object(transitions[i], w, {"from", "to", "exitTime", "conditions"});
            engine::AnimTransition t;
            t.from = text(transitions[i], "from", w);
            t.to = text(transitions[i], "to", w);
            t.exitTime = number(transitions[i], "exitTime", w, 0);
            // Left out, exitTime is 0 and the transition may fire as soon as its conditions hold.
            if (t.exitTime < 0) refuse(w, "\"exitTime\" must not be negative");
            if (!out.state(t.to)) refuse(w, "transition to unknown state '" + t.to + "'");
            // "any" is matched as a word by step() and needs no state of that name. It works only
            // as a source: the target must be a real state.
            if (t.from != "any" && !out.state(t.from)) refuse(w, "transition from unknown state '" + t.from + "'");
            const json& conditions = list(transitions[i], "conditions", w);
            for (size_t k = 0; k < conditions.size(); ++k) {
                const std::string wc = at(w, "conditions", k);
                object(conditions[k], wc, {"parameter", "is"});
                // "is" may be left out and then means true, so {"parameter": "open"} waits for
                // open to be true.
                engine::AnimCondition c{text(conditions[k], "parameter", wc), truth(conditions[k], "is", wc, true)};
                // conditionsHold() fails on an unknown parameter, so a misspelt name would
                // silently block the transition if it were let through.
                if (!out.parameters.count(c.parameter)) refuse(wc, "condition on unknown parameter '" + c.parameter + "'");
                t.conditions.push_back(c);
            }
            // The file's order is kept, and it decides priority: step() takes the first transition
            // that fits.
            out.transitions.push_back(std::move(t));
        }
    } catch (const std::exception& e) {
        // Catching the standard base class covers Refused and also the exceptions the JSON library
        // throws.
        error = e.what();
        out = {};
        return false;
    }
    return true;
}

}  // namespace runtime
