// The registry of component types, their fields, operations and statics, and values.
#include "engine/reflect.h"

#include <cmath>
#include <sstream>

namespace engine {

// Prints and compares loosely typed values, converts them to and from engine types, and looks up
// registered component types by name or C++ type. The switches go by the position of the
// alternative held in Value::data, so reordering those alternatives changes what each case means.
// Readers, load checks and operation calls report by text, where an empty string means success.
// Registry::instance() is the one shared table: add() fills it, and the lookups return pointers
// into it, or null when nothing matches. callMethod goes from a component to its type info, then
// to the named method.
std::string Value::kindName() const {
    switch (data.index()) {
        case 0: return "null";
        case 1: return "truth value";
        case 2: return "integer";
        case 3: return "number";
        case 4: return "text";
        case 5: return "list";
        case 7: return "record";
        default: return "object reference";
    }
}

std::string Value::describe() const {
    std::ostringstream s;
    switch (data.index()) {
        case 0: s << "null"; break;
        case 1: s << (asBool() ? "true" : "false"); break;
        case 2: s << asInt(); break;
        case 3: s << std::get<double>(data); break;
        case 4: s << '"' << asText() << '"'; break;
        case 5: {
            s << '[';
            bool first = true;
            for (auto& v : asList()) {
                s << (first ? "" : ", ") << v.describe();
                first = false;
            }
            s << ']';
            break;
        }
        case 7: {
            s << '{';
            bool first = true;
            for (auto& [k, v] : asRecord()) {
                s << (first ? "" : ", ") << k << ": " << v.describe();
                first = false;
            }
            s << '}';
            break;
        }
        default: {
            const auto& r = asRef();
            // A resolved reference prints its object's present path, an unresolved one the path it
            // holds. With component type T on object A/B the text is @A/B#T.
            s << '@' << (r.object ? r.object->path() : r.path);
            if (!r.componentType.empty()) s << '#' << r.componentType;
        }
    }
    return s.str();
}

const Value* Value::entry(const std::string& name) const {
    if (!isRecord()) return nullptr;
    for (auto& [k, v] : asRecord())
        if (k == name) return &v;
    return nullptr;
}

// Compares by content, descending into lists and records. An integer and a number can be equal, so
// numbers are handled before the check that both sides hold the same alternative.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
        // The tolerance grows with b but never drops below 1e-4: against b = 2000 a difference of
        // 0.2 still passes, against b = 0.5 only 0.0001 does. Two integers are compared exactly,
        // above.
        return std::abs(a.asNumber() - b.asNumber()) <= 1e-4 * std::max(1.0, std::abs(b.asNumber()));
    }
    if (a.data.index() != b.data.index()) return false;
    if (a.isNull()) return true;
    if (a.isBool()) return a.asBool() == b.asBool();
    if (a.isText()) return a.asText() == b.asText();
    if (a.isList()) {
        if (a.asList().size() != b.asList().size()) return false;
        for (size_t i = 0; i < a.asList().size(); ++i)
            if (!sameValue(a.asList()[i], b.asList()[i])) return false;
        return true;
    }
    if (a.isRecord()) {
        const auto &x = a.asRecord(), &y = b.asRecord();
        if (x.size() != y.size()) return false;
        // Entries are matched by position, so two records with the same entries in a different
        // order are not the same.
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].first != y[i].first || !sameValue(x[i].second, y[i].second)) return false;
        return true;
    }
    const auto &ra = a.asRef(), &rb = b.asRef();
    // Comparing paths lets a resolved reference equal an unresolved one that names the same
    // object.
    std::string pa = ra.object ? ra.object->path() : ra.path;
    std::string pb = rb.object ? rb.object->path() : rb.path;
    return pa == pb;
}

namespace detail {
// Needs a list of exactly n numbers. Entries are written as they are checked, so on an error at
// entry 2 the first two floats of out have already changed; a caller that must keep its old value
// reads into a temporary.
std::string readFloats(float* out, int n, const Value& v, const char* kind) {
    if (!v.isList() || v.asList().size() != static_cast<size_t>(n))
        return std::string("expected ") + kind + ", got " + v.kindName();
    for (int i = 0; i < n; ++i) {
        const Value& e = v.asList()[i];
        if (!e.isNumber()) return std::string("expected ") + kind + ", entry " + std::to_string(i) + " is " + e.kindName();
        out[i] = static_cast<float>(e.asNumber());
    }
    return "";
}
Value writeFloats(const float* in, int n) {
    Value::List l;
    for (int i = 0; i < n; ++i) l.push_back(Value(in[i]));
    return Value(std::move(l));
}
}  // namespace detail

std::string Codec<Quat>::read(Quat& out, const Value& v, Resolver&) {
    // The angles go into a temporary, so out keeps its rotation when the value is refused.
    Vec3 e;
    std::string err = detail::readFloats(&e[0], 3, v, "rotation (list of 3 angles)");
    if (err.empty()) out = euler(e);
    return err;
}

Value Codec<Quat>::write(const Quat& q) {
    Vec3 e = eulerAngles(q);
    return detail::writeFloats(&e[0], 3);
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::method(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}
const StaticInfo* TypeInfo::staticField(const std::string& n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

std::string TypeInfo::checkLoaded(const Component& c, Resolver& r) const {
    auto entries = [&](const std::string& name) -> long {
        const FieldInfo* f = field(name);
        if (!f) return -1;
        // A field that is missing or does not hold a list gives -1, which makes the loop below
        // skip the pair rather than report it.
        Value v = f->get(c);
        return v.isList() ? static_cast<long>(v.asList().size()) : -1;
    };
    for (const IndexedTogether& pair : indexedTogether) {
        long list = entries(pair.list), by = entries(pair.by);
        // Only a shortage is an error: 2 entries against 3 in the list it is indexed by fails, 4
        // against 3 passes.
        if (list >= 0 && by >= 0 && list < by)
            return "field '" + pair.list + "' has " + std::to_string(list) + " entries but '" + pair.by + "' has " +
                   std::to_string(by) + ": entry i of '" + pair.list + "' belongs to entry i of '" + pair.by + "'";
    }
    for (const auto& check : loadChecks)
        if (std::string error = check(c, r); !error.empty()) return error;
    return "";
}

Registry& Registry::instance() {
    // Being local, the registry is constructed on the first call, so it can be used even from
    // another file's static initialisers.
    static Registry registry;
    return registry;
}

TypeInfo& Registry::add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->create = std::move(create);
    // Taken before info is moved from. The TypeInfo itself stays where it is on the heap, so this
    // reference and the pointer in byType_ remain good after the move.
    TypeInfo& ref = *info;
    types_[name] = std::move(info);
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const StaticInfo* Registry::findStatic(const std::string& qualified) const {
    // Splits at the last dot, so the type name may contain dots itself: "A.B.c" is static "c" of
    // type "A.B".
    size_t dot = qualified.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const TypeInfo* t = find(qualified.substr(0, dot));
    return t ? t->staticField(qualified.substr(dot + 1)) : nullptr;
}

void Registry::resetStatics() const {
    for (auto& [name, t] : types_)
        for (auto& s : t->statics) s.reset();
    // The hooks run after every registered static is reset, so they see the reset values.
    for (auto& hook : resetHooks_) hook();
}

const TypeInfo* findTypeInfo(const std::type_info& type) { return Registry::instance().find(std::type_index(type)); }

std::string runTimeStateRefusal(const std::string& type, const FieldInfo& f) {
    return "field '" + f.name + "' is run-time state that " + type + " sets itself; a scene cannot set it";
}

std::string componentTypeName(const std::type_info& t) {
    const TypeInfo* info = findTypeInfo(t);
    return info ? info->name : std::string("component");
}

bool typeNameMatches(const Component& c, const std::string& typeName) { return c.typeName() == typeName; }

std::string callMethod(Component& c, const std::string& method, const std::vector<Value>& args, Resolver& r, Value* result) {
    const TypeInfo* t = c.typeInfo();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) return "component " + c.typeName() + " has no operation '" + method + "'";
    // Clears what an earlier call left, so an operation that writes no result yields null. When
    // the operation does not exist, result is left untouched.
    if (result) *result = Value();
    std::string err = m->call(c, args, r, result);
    return err.empty() ? "" : c.typeName() + "." + method + ": " + err;
}

}  // namespace engine
