// Helpers shared by the scenario steps and expectations. See scenario_support.h.
#include "runtime/scenario/scenario_support.h"

#include <cstdio>

#include "engine/reflect.h"
#include "runtime/core/json_value.h"

namespace runtime {

using nlohmann::json;

// A JSON string comes back bare, without its quotes; anything else comes back as its JSON text, so
// a message can still show a reference that was written as, say, 5 or a list.
std::string refText(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

std::string formatNumber(double x) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.50 gives "0.5", while 1234567
    // gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

bool jsonToValue(const json& j, engine::Value& out, std::string& error) { return valueFromJson(j, out, error); }

namespace {
std::string shown(const engine::Value& v) { return valueToJson(v).dump(); }
}  // namespace

std::string matchValue(const engine::Value& want, const engine::Value& seen) {
    if (want.isRecord()) {
        if (!seen.isRecord()) return "expected a record " + shown(want) + ", saw " + shown(seen);
        for (const auto& [name, w] : want.asRecord()) {
            const engine::Value* s = seen.entry(name);
            if (!s) return "expected a field '" + name + "', saw a record without it: " + shown(seen);
            // Each level puts its own place in front of the inner difference, so a mismatch in the
            // second entry of a list under field a reads "'a': entry 1: expected ..., saw ...".
            // The first difference ends the comparison.
            std::string differs = matchValue(w, *s);
            if (!differs.empty()) return "'" + name + "': " + differs;
        }
        return "";
    }
    if (want.isList()) {
        // The sizes must agree before the loop below, which indexes both lists with the same i.
        // Lists of different length are shown whole.
        if (!seen.isList() || seen.asList().size() != want.asList().size())
            return "expected " + shown(want) + ", saw " + shown(seen);
        for (size_t i = 0; i < want.asList().size(); ++i) {
            std::string differs = matchValue(want.asList()[i], seen.asList()[i]);
            if (!differs.empty()) return "entry " + std::to_string(i) + ": " + differs;
        }
        return "";
    }
    if (engine::sameValue(seen, want)) return "";
    return "expected " + shown(want) + ", saw " + shown(seen);
}

std::string writeStore(engine::PersistentStore& store, const json& values) {
    if (!values.is_object()) return "expected an object of keys and values";
    // Entries are written one at a time, so when one is refused, those before it are already in
    // the store. The order is that of the JSON object's sorted keys.
    for (auto& [k, v] : values.items()) {
        // The JSON type decides, not the value: 3 is stored as an integer, but 3.0 is a
        // floating-point number and is refused.
        if (v.is_number_integer())
            store.setInt(k, v.get<int>());
        else if (v.is_string())
            store.setString(k, v.get<std::string>());
        else
            return "store key '" + k + "': only integers and texts are stored";
    }
    return "";
}

std::string setStatic(const std::string& name, const json& value) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
    if (!s) return "no static '" + name + "'";
    engine::Value v;
    std::string error;
    if (!jsonToValue(value, v, error)) return error;
    // Setting a value needs a resolver for object references. This one turns down each of them, so
    // a static can't be pointed at a scene object from here, and the message names the path.
    class NoRefs : public engine::Resolver {
    public:
        engine::SceneObject* resolve(const engine::ObjectRef& r, std::string& e) override {
            e = "no object '" + r.path + "'";
            return nullptr;
        }
    } none;
    std::string e = s->set(v, none);
    return e.empty() ? "" : name + ": " + e;
}

// On false `out` keeps whatever it held, so a caller must not read it then. The comparison is
// case-sensitive.
bool reachabilityFrom(const json& j, engine::Reachability& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "none")
        out = engine::Reachability::NotReachable;
    else if (s == "carrier")
        out = engine::Reachability::ViaCarrierData;
    else if (s == "local")
        out = engine::Reachability::ViaLocalAreaNetwork;
    else
        return false;
    return true;
}

bool vec2Of(const json& j, engine::Vec2& out) {
    // The type and size tests come first because the element reads rely on them. Integers count as
    // numbers, so [1, 2.5] is accepted; on refusal `out` is untouched.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

bool vec3Of(const json& j, engine::Vec3& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

std::string showVec3(const engine::Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.3f, %.3f, %.3f]", v.x, v.y, v.z);
    return text;
}

std::string mustBeTrue(const json& s, const char* key) {
    // `s` must already hold `key`, because indexing a const JSON object doesn't add a missing one.
    // Both false and 1 give the message.
    return s[key].is_boolean() && s[key].get<bool>() ? "" : std::string("\"") + key + "\" takes only true";
}

bool readBool(const json& j, const char* key, bool fallback, bool& out, std::string& error) {
    // Set before any check, so `out` is defined on every path, even when the call returns false.
    // An explicit null counts as present and is refused.
    out = fallback;
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

bool readNumber(const json& j, const char* key, double fallback, double& out, std::string& error) {
    out = fallback;
    if (!j.contains(key)) return true;
    // Integers pass too and are widened to double: 2 gives 2.0.
    if (!j[key].is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = j[key].get<double>();
    return true;
}

}  // namespace runtime
