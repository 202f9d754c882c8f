// The reflection registry: each component type declares its scene fields and public
// operations once, in one registration block in its own .cpp:
//
//   VORMEL_REGISTER(GameManager) {
//       type.field("LevelComplete", &GameManager::LevelComplete);
//       type.state("selectedPlayer", &GameManager::selectedPlayer);
//       type.method("btn_pause", &GameManager::btn_pause);
//       type.staticField("isGameOver", &GameManager::isGameOver);
//   }
//
// Scenes set fields by name; buttons, animation events and delayed calls call operations
// by name. Unknown types, unknown fields and values of the wrong type are errors.
// A field's default is the value its class gives it at construction.
//
// A field registered with state() is run-time state: the component sets it itself (an
// object it makes at start, a counter, a flag of the current frame, a timer in progress).
// It reads like any field, copies of templates copy it and scenarios may set it to arrange
// a test, but a scene file that sets it is refused when it loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/value.h"

namespace engine {

// Resolves references while a scene loads or a template is copied.
class Resolver {
public:
    virtual ~Resolver() = default;
    // The object a reference names, or nullptr with `error` set.
    virtual SceneObject* resolve(const ObjectRef& ref, std::string& error) = 0;
};

// How a C++ field type reads from and writes to a Value. Later subsystems add their own
// (clips, textures) by specialising it. read() returns an error text, or "" on success.
template <class T, class Enable = void>
struct Codec;

template <>
struct Codec<bool> {
    static std::string kind() { return "truth value"; }
    static std::string read(bool& out, const Value& v, Resolver&) {
        if (!v.isBool()) return "expected " + kind() + ", got " + v.kindName();
        out = v.asBool();
        return "";
    }
    static Value write(const bool& v) { return Value(v); }
};

template <>
struct Codec<int> {
    static std::string kind() { return "integer"; }
    static std::string read(int& out, const Value& v, Resolver&) {
        if (!v.isInt()) return "expected " + kind() + ", got " + v.kindName();
        int64_t i = v.asInt();
        if (i < INT32_MIN || i > INT32_MAX) return "integer out of range";
        out = static_cast<int>(i);
        return "";
    }
    static Value write(const int& v) { return Value(v); }
};

template <>
struct Codec<float> {
    static std::string kind() { return "number"; }
    static std::string read(float& out, const Value& v, Resolver&) {
        if (!v.isNumber()) return "expected " + kind() + ", got " + v.kindName();
        out = static_cast<float>(v.asNumber());
        return "";
    }
    static Value write(const float& v) { return Value(v); }
};

template <>
struct Codec<std::string> {
    static std::string kind() { return "text"; }
    static std::string read(std::string& out, const Value& v, Resolver&) {
        if (!v.isText()) return "expected " + kind() + ", got " + v.kindName();
        out = v.asText();
        return "";
    }
    static Value write(const std::string& v) { return Value(v); }
};

namespace detail {
std::string readFloats(float* out, int n, const Value& v, const char* kind);
Value writeFloats(const float* in, int n);
}  // namespace detail

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string kind() { return "list of " + std::to_string(N) + " numbers"; }
    static std::string read(V& out, const Value& v, Resolver&) { return detail::readFloats(&out[0], N, v, kind().c_str()); }
    static Value write(const V& v) { return detail::writeFloats(&v[0], N); }
};

// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct Codec<Quat> {
    static std::string kind() { return "rotation (list of 3 angles)"; }
    static std::string read(Quat& out, const Value& v, Resolver&);
    static Value write(const Quat& q);
};

template <>
struct Codec<SceneObject*> {
    static std::string kind() { return "object reference"; }
    static std::string read(SceneObject*& out, const Value& v, Resolver& r) {
        if (v.isNull()) {
            out = nullptr;
            return "";
        }
        if (!v.isRef()) return "expected " + kind() + ", got " + v.kindName();
        std::string error;
        out = r.resolve(v.asRef(), error);
        return out ? "" : error;
    }
    static Value write(SceneObject* const& o) {
        ObjectRef ref;
        ref.object = o;
        if (o) ref.path = o->path();
        return o ? Value(ref) : Value();
    }
};

std::string componentTypeName(const std::type_info& t);
bool typeNameMatches(const Component& c, const std::string& typeName);

// A reference to a component of type T: "@Path" takes the first T on that object,
// "@Path#Type" the component of that registered type (which must be a T).
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string kind() { return "reference to " + componentTypeName(typeid(T)); }
    static std::string read(T*& out, const Value& v, Resolver& r) {
        if (v.isNull()) {
            out = nullptr;
            return "";
        }
        if (!v.isRef()) return "expected " + kind() + ", got " + v.kindName();
        const ObjectRef& ref = v.asRef();
        if (ref.component) {
            out = dynamic_cast<T*>(ref.component);
            if (out) return "";
        }
        std::string error;
        SceneObject* o = r.resolve(ref, error);
        if (!o) return error;
        out = nullptr;
        for (auto& c : o->components()) {
            if (!ref.componentType.empty() && !typeNameMatches(*c, ref.componentType)) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out = t;
                break;
            }
        }
        if (!out)
            return "object '" + ref.path + "' has no component " +
                   (ref.componentType.empty() ? componentTypeName(typeid(T)) : ref.componentType);
        return "";
    }
    static Value write(T* const& c) {
        if (!c) return Value();
        ObjectRef ref;
        ref.object = &c->sceneObject();
        ref.component = c;
        ref.path = ref.object->path();
        ref.componentType = c->typeName();
        return Value(ref);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string kind() { return "list of " + Codec<T>::kind(); }
    static std::string read(std::vector<T>& out, const Value& v, Resolver& r) {
        if (!v.isList()) return "expected " + kind() + ", got " + v.kindName();
        std::vector<T> items;
        const auto& list = v.asList();
        items.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            std::string e = Codec<T>::read(items[i], list[i], r);
            if (!e.empty()) return "entry " + std::to_string(i) + ": " + e;
        }
        out = std::move(items);
        return "";
    }
    static Value write(const std::vector<T>& in) {
        Value::List l;
        for (const auto& x : in) l.push_back(Codec<T>::write(x));
        return Value(std::move(l));
    }
};

struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<std::string(Component&, const Value&, Resolver&)> set;
    std::function<Value(const Component&)> get;
    bool readOnly = false;  // run-time state (registered with state()): no scene file sets it
};

struct StaticInfo {
    std::string name;
    std::string kind;
    std::function<std::string(const Value&, Resolver&)> set;
    std::function<Value()> get;
    std::function<void()> reset;  // back to the value at application start
};

// An operation's call: returns an error text, or "" when it ran.
// What an operation returns (a plain value its Codec writes) goes to `result` when that is
// not null.
struct MethodInfo {
    std::string name;
    size_t arity = 0;
    std::function<std::string(Component&, const std::vector<Value>&, Resolver&, Value* result)> call;
    std::vector<std::string> argumentKinds;  // one per argument, as the codecs name them
    // Reads arguments as a call would (count, kinds, the objects they name) without
    // calling: "" when they fit. Scenes check the arguments of their handlers with it.
    std::function<std::string(const std::vector<Value>&, Resolver&)> check;
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    unsigned char phases = Component::kAllPhases;  // the per-frame hooks the class overrides
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticInfo> statics;

    const FieldInfo* field(const std::string& n) const;
    const MethodInfo* method(const std::string& n) const;
    const StaticInfo* staticField(const std::string& n) const;

    // Checked when a scene loads, once every field is set (see TypeBuilder): lists indexed
    // together (`list` has an entry for each entry of `by`), and checks of the component's
    // own, whose error refuses the scene.
    struct IndexedTogether {
        std::string list, by;
    };
    std::vector<IndexedTogether> indexedTogether;
    std::vector<std::function<std::string(const Component&, Resolver&)>> loadChecks;
    // The first problem of a built component ("" when none).
    std::string checkLoaded(const Component& c, Resolver& r) const;
};

class Registry {
public:
    static Registry& instance();
    TypeInfo& add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    const std::map<std::string, std::unique_ptr<TypeInfo>>& types() const { return types_; }
    // A static by "Type.field".
    const StaticInfo* findStatic(const std::string& qualified) const;
    // Puts every registered static back to its value at application start, and runs the
    // extra reset hooks (singletons such as the game state).
    void resetStatics() const;
    void addResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::vector<std::function<void()>> resetHooks_;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const std::string& name, F C::*member) {
        info_.fields.push_back(FieldInfo{
            name, Codec<F>::kind(),
            [member](Component& c, const Value& v, Resolver& r) { return Codec<F>::read(static_cast<C&>(c).*member, v, r); },
            [member](const Component& c) { return Codec<F>::write(static_cast<const C&>(c).*member); }});
        return *this;
    }

    // A field of run-time state, which the component sets itself: read-only to scene files.
    template <class F>
    TypeBuilder& state(const std::string& name, F C::*member) {
        field(name, member);
        info_.fields.back().readOnly = true;
        return *this;
    }

    template <class F>
    TypeBuilder& staticField(const std::string& name, F* variable) {
        auto initial = std::make_shared<F>(*variable);
        info_.statics.push_back(StaticInfo{
            name, Codec<F>::kind(), [variable](const Value& v, Resolver& r) { return Codec<F>::read(*variable, v, r); },
            [variable]() { return Codec<F>::write(*variable); }, [variable, initial]() { *variable = *initial; }});
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& method(const std::string& name, R (C::*fn)(A...)) {
        info_.methods.push_back(MethodInfo{name,
                                           sizeof...(A),
                                           [fn](Component& c, const std::vector<Value>& args, Resolver& r, Value* result) {
                                               return callWith<R, A...>(static_cast<C&>(c), fn, args, r, result,
                                                                        std::index_sequence_for<A...>{});
                                           },
                                           {Codec<std::decay_t<A>>::kind()...},
                                           [](const std::vector<Value>& args, Resolver& r) {
                                               return checkWith<A...>(args, r, std::index_sequence_for<A...>{});
                                           }});
        return *this;
    }

    // `list` is indexed by the indices of `by` (entry i of each belongs together): a scene
    // that gives `list` fewer entries than `by` is refused when it loads.
    TypeBuilder& indexedLike(const std::string& list, const std::string& by) {
        info_.indexedTogether.push_back({list, by});
        return *this;
    }

    // A check of the component as a scene built it, every field set: its error ("" when
    // fine) refuses the scene, named after the object and the component.
    TypeBuilder& loadCheck(std::function<std::string(const C&, Resolver&)> check) {
        info_.loadChecks.push_back(
            [check = std::move(check)](const Component& c, Resolver& r) { return check(static_cast<const C&>(c), r); });
        return *this;
    }

private:
    template <class... A, size_t... I>
    static std::string checkWith(const std::vector<Value>& args, Resolver& r, std::index_sequence<I...>) {
        if (args.size() != sizeof...(A))
            return "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
        std::tuple<std::decay_t<A>...> values;
        std::string error;
        (void)((error = Codec<std::decay_t<A>>::read(std::get<I>(values), args[I], r),
                error.empty() || (error = "argument " + std::to_string(I + 1) + ": " + error, false)) &&
               ...);
        return error;
    }

    template <class R, class... A, size_t... I>
    static std::string callWith(C& c, R (C::*fn)(A...), const std::vector<Value>& args, Resolver& r, Value* result,
                                std::index_sequence<I...>) {
        if (args.size() != sizeof...(A))
            return "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
        std::tuple<std::decay_t<A>...> values;
        std::string error;
        (void)((error = Codec<std::decay_t<A>>::read(std::get<I>(values), args[I], r), error.empty()) && ...);
        if (!error.empty()) return "argument: " + error;
        using Plain = std::decay_t<R>;
        if constexpr (std::is_same_v<R, Sequence>) {
            c.startSequence((c.*fn)(std::get<I>(values)...));
        } else if constexpr (std::is_void_v<Plain>) {
            (c.*fn)(std::get<I>(values)...);
        } else if constexpr (requires(const Plain& x) { Codec<Plain>::write(x); }) {
            Value returned = Codec<Plain>::write((c.*fn)(std::get<I>(values)...));
            if (result) *result = std::move(returned);
        } else {
            (c.*fn)(std::get<I>(values)...);
        }
        return "";
    }
    TypeInfo& info_;
};

template <class C>
bool registerType(const char* name, void (*block)(TypeBuilder<C>&)) {
    TypeInfo& info = Registry::instance().add(name, typeid(C), [] { return std::unique_ptr<Component>(new C()); });
    // A hook that no class between Component and C overrides still names Component's own.
    using Hook = void (Component::*)();
    info.phases = static_cast<unsigned char>((std::is_same_v<decltype(&C::update), Hook> ? 0 : Component::kUpdate) |
                                             (std::is_same_v<decltype(&C::fixedUpdate), Hook> ? 0 : Component::kFixedUpdate) |
                                             (std::is_same_v<decltype(&C::lateUpdate), Hook> ? 0 : Component::kLateUpdate));
    TypeBuilder<C> builder(info);
    block(builder);
    return true;
}

// Why a scene may not set field `f` of component type `type`, for the loader's error:
// "field 'buttonHit' is run-time state that Detection sets itself; a scene cannot set it".
std::string runTimeStateRefusal(const std::string& type, const FieldInfo& f);

// Calls a registered operation of a component by name; "" on success, else the error.
// What it returned (null for nothing) goes to `result` when that is not null.
std::string callMethod(Component& c, const std::string& method, const std::vector<Value>& args, Resolver& r,
                       Value* result = nullptr);

}  // namespace engine

#define VORMEL_REGISTER(Type)                                                                                                 \
    static void vormelRegister_##Type(::engine::TypeBuilder<Type>& type);                                                     \
    [[maybe_unused]] static const bool vormelRegistered_##Type = ::engine::registerType<Type>(#Type, &vormelRegister_##Type); \
    static void vormelRegister_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& type)

// For engine types in a namespace: VORMEL_REGISTER_AS(engine::Label, Label) registers
// the class under the name "Label".
#define VORMEL_REGISTER_AS(Type, Id)                                                                                    \
    static void vormelRegister_##Id(::engine::TypeBuilder<Type>& type);                                                 \
    [[maybe_unused]] static const bool vormelRegistered_##Id = ::engine::registerType<Type>(#Id, &vormelRegister_##Id); \
    static void vormelRegister_##Id([[maybe_unused]] ::engine::TypeBuilder<Type>& type)
