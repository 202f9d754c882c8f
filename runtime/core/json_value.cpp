// JSON to engine values and back.
#include "runtime/core/json_value.h"

#include "engine/object.h"

namespace runtime {

// Converts both ways by recursion, one call per nested entry, between nlohmann-json values and
// engine values. On the way in, strings are sorted into plain text and object references by their
// leading "@", and `out` is assigned only once the whole value has converted, so a failure leaves
// it as it was. On the way out, the kind of value held picks the JSON form.
bool valueFromJson(const nlohmann::json& j, engine::Value& out, std::string& error) {
    using engine::Value;
    switch (j.type()) {
        case nlohmann::json::value_t::null: out = Value(); return true;
        case nlohmann::json::value_t::boolean: out = Value(j.get<bool>()); return true;
        case nlohmann::json::value_t::number_integer: out = Value(j.get<int64_t>()); return true;
        case nlohmann::json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // Engine integers are signed 64-bit: 9223372036854775807 is accepted, one more is
            // refused instead of wrapping to a negative number.
            if (u > static_cast<uint64_t>(INT64_MAX)) {
                error = "integer out of range";
                return false;
            }
            out = Value(static_cast<int64_t>(u));
            return true;
        }
        case nlohmann::json::value_t::number_float: out = Value(j.get<double>()); return true;
        case nlohmann::json::value_t::string: {
            const std::string& s = j.get_ref<const std::string&>();
            // Tested before the single "@", which would match as well: "@@home" becomes the text
            // "@home".
            if (s.rfind("@@", 0) == 0) {
                out = Value(s.substr(1));
            } else if (!s.empty() && s[0] == '@') {
                engine::ObjectRef ref;
                size_t hash = s.find('#');
                // For "@Door/Handle#Light" the hash is at 12, so 11 characters give the path
                // "Door/Handle" and the rest, "Light", the component type.
                ref.path = s.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
                if (hash != std::string::npos) ref.componentType = s.substr(hash + 1);
                if (ref.path.empty()) {
                    // Both "@" and "@#Light" end here.
                    error = "empty object reference";
                    return false;
                }
                out = Value(ref);
            } else {
                out = Value(s);
            }
            return true;
        }
        case nlohmann::json::value_t::array: {
            Value::List list;
            for (size_t i = 0; i < j.size(); ++i) {
                Value v;
                if (!valueFromJson(j[i], v, error)) {
                    // Each level puts its place in front as the calls return, giving "'items':
                    // entry 2: integer out of range".
                    error = "entry " + std::to_string(i) + ": " + error;
                    return false;
                }
                list.push_back(std::move(v));
            }
            out = Value(std::move(list));
            return true;
        }
        case nlohmann::json::value_t::object: {
            Value::Record record;
            for (auto& [k, e] : j.items()) {
                Value v;
                if (!valueFromJson(e, v, error)) {
                    error = "'" + k + "': " + error;
                    return false;
                }
                record.emplace_back(k, std::move(v));
            }
            out = Value(std::move(record));
            return true;
        }
        default: error = "expected a value"; return false;
    }
}

nlohmann::json valueToJson(const engine::Value& v) {
    // These numbers are positions among the alternatives of `data`, so reordering those changes
    // what each case means. An index not listed is written as a reference.
    switch (v.data.index()) {
        case 0: return nullptr;
        case 1: return v.asBool();
        case 2: return v.asInt();
        case 3: return v.asNumber();
        case 4: return v.asText();
        case 5: {
            nlohmann::json a = nlohmann::json::array();
            for (auto& e : v.asList()) a.push_back(valueToJson(e));
            return a;
        }
        case 7: {
            nlohmann::json o = nlohmann::json::object();
            for (auto& [k, e] : v.asRecord()) o[k] = valueToJson(e);
            return o;
        }
        default: {
            const auto& r = v.asRef();
            // A bound object gives its present path, which follows renames and moves; otherwise
            // the stored path is used.
            std::string s = "@" + (r.object ? r.object->path() : r.path);
            if (!r.componentType.empty()) s += "#" + r.componentType;
            return s;
        }
    }
}

}  // namespace runtime
