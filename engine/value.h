// Values as scenes, scenarios, buttons and delayed calls carry them: null, truth value,
// integer, number, text, list, a reference to a scene object or one of its components, or
// a record of named values (a JSON object in a scene, such as a button's handler).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class SceneObject;
class Component;

// A reference written as "@Path/To/Object" or "@Path/To/Object#ComponentType"; once
// resolved it points at the object (and the component, when one was named or needed).
struct ObjectRef {
    std::string path;
    std::string componentType;
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

struct Value {
    using List = std::vector<Value>;
    using Record = std::vector<std::pair<std::string, Value>>;  // named values, in order
    std::variant<std::monostate, bool, int64_t, double, std::string, List, ObjectRef, Record> data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(static_cast<int64_t>(i)) {}
    Value(int64_t i) : data(i) {}
    Value(float f) : data(static_cast<double>(f)) {}
    Value(double d) : data(d) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(List l) : data(std::move(l)) {}
    Value(ObjectRef r) : data(std::move(r)) {}
    Value(Record r) : data(std::move(r)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data); }
    bool isBool() const { return std::holds_alternative<bool>(data); }
    bool isInt() const { return std::holds_alternative<int64_t>(data); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(data); }
    bool isText() const { return std::holds_alternative<std::string>(data); }
    bool isList() const { return std::holds_alternative<List>(data); }
    bool isRef() const { return std::holds_alternative<ObjectRef>(data); }
    bool isRecord() const { return std::holds_alternative<Record>(data); }

    bool asBool() const { return std::get<bool>(data); }
    int64_t asInt() const { return std::get<int64_t>(data); }
    double asNumber() const { return isInt() ? static_cast<double>(asInt()) : std::get<double>(data); }
    const std::string& asText() const { return std::get<std::string>(data); }
    const List& asList() const { return std::get<List>(data); }
    const ObjectRef& asRef() const { return std::get<ObjectRef>(data); }
    const Record& asRecord() const { return std::get<Record>(data); }
    // The named entry of a record, or nullptr when absent (or not a record).
    const Value* entry(const std::string& name) const;

    // "integer", "text", ... for error messages.
    std::string kindName() const;
    // Compact text form for messages and scenario reports: 3, 0.5, "abc", [1, 2], @A/B.
    std::string describe() const;
};

// Equality as scenarios test it: numbers compare by value (floats within 1e-4), refs by target.
bool sameValue(const Value& a, const Value& b);

}  // namespace engine
