// Handlers bound by name in scenes (buttons, drag events): reading them from scene values
// and calling them.
#include <sstream>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runtime/core/world_core.h"

namespace engine {

namespace {
// Binds a scene's handler record to live objects, then runs it on a press or drag. Reading
// resolves the target, picks the component and checks the operation and its arguments, so mistakes
// show before the first call. A handler with no component stands for switching the object itself
// on or off; reading, writing and calling all keep to that meaning.
constexpr const char* kSetActive = "SetActive";
}

std::string Codec<Handler>::read(Handler& out, const Value& v, Resolver& r) {
    if (!v.isRecord()) return "expected " + kind() + ", got " + v.kindName();
    for (auto& [k, e] : v.asRecord())
        if (k != "target" && k != "method" && k != "args") return "handler: unknown field '" + k + "'";
    const Value* target = v.entry("target");
    const Value* method = v.entry("method");
    const Value* args = v.entry("args");
    if (!target || !target->isRef()) return "handler: \"target\" must be a reference \"@Path\" or \"@Path#Type\"";
    if (!method || !method->isText() || method->asText().empty()) return "handler: \"method\" must be an operation name";
    if (args && !args->isList()) return "handler: \"args\" must be a list";
    Handler h;
    h.method = method->asText();
    if (args) h.args = args->asList();
    const ObjectRef& ref = target->asRef();
    std::string error;
    // A reference that already carries its component gives the object directly; otherwise the
    // resolver looks it up, and its message is what the failure below reports.
    h.object = ref.component ? &ref.component->sceneObject() : r.resolve(ref, error);
    if (!h.object) return "handler: " + error;
    // A bare object target with SetActive leaves the component null, which callHandlers takes as
    // the mark of this case. The check for exactly one truth value is what lets it read the first
    // argument without looking.
    if (ref.componentType.empty() && h.method == kSetActive) {
        if (h.args.size() != 1 || !h.args[0].isBool()) return "handler: SetActive takes one truth value";
        out = std::move(h);
        return "";
    }
    if (ref.component) {
        h.component = ref.component;
    } else {
        // The named type, or else the first component that has the operation.
        for (auto& c : h.object->components()) {
            if (!c->typeInfo()) continue;
            // With a type named, the first component of that type is taken even if it lacks the
            // operation, and the check below reports it. Without one, components lacking the
            // operation are passed over.
            if (!ref.componentType.empty() ? !typeNameMatches(*c, ref.componentType) : !c->typeInfo()->method(h.method)) continue;
            h.component = c.get();
            break;
        }
    }
    if (!h.component)
        return "handler: object '" + h.object->path() + "' has no component " +
               (ref.componentType.empty() ? "with an operation '" + h.method + "'" : ref.componentType);
    const MethodInfo* m = h.component->typeInfo()->method(h.method);
    if (!m) return "handler: " + h.component->typeName() + " has no operation '" + h.method + "'";
    if (m->arity != h.args.size())
        return "handler: " + h.component->typeName() + "." + h.method + " takes " + std::to_string(m->arity) +
               " argument(s), the scene gives " + std::to_string(h.args.size());
    // The arguments are read as the call will read them, so that a wrong kind or an object
    // that does not exist is found now and not on the press.
    if (std::string e = m->check ? m->check(h.args, r) : std::string(); !e.empty())
        return "handler: " + h.component->typeName() + "." + h.method + ": " + e;
    // The result is written only after every check has passed, so a failed read leaves the
    // caller's handler as it was.
    out = std::move(h);
    return "";
}

Value Codec<Handler>::write(const Handler& h) {
    Value::Record record;
    ObjectRef ref;
    ref.object = h.object;
    ref.component = h.component;
    // The path is asked of the object now, not remembered from reading, so an object moved in the
    // tree is written with its present path.
    if (h.object) ref.path = h.object->path();
    if (h.component) ref.componentType = h.component->typeName();
    record.emplace_back("target", h.object ? Value(ref) : Value());
    record.emplace_back("method", Value(h.method));
    record.emplace_back("args", Value(Value::List(h.args)));
    return Value(std::move(record));
}

void callHandlers(const std::vector<Handler>& handlers, World& world, const std::string& who) {
    for (const Handler& h : handlers) {
        if (!h.object || h.object->destroyed()) continue;
        if (!h.component) {
            h.object->setActive(h.args.at(0).asBool());
            continue;
        }
        // Arguments are resolved against the live world at each call. An error is logged under the
        // caller's name and the loop goes on to the next handler.
        std::string e = callMethod(*h.component, h.method, h.args, runtime::WorldCore::of(world).liveResolver());
        if (!e.empty()) world.context().log.error(who + ": " + e);
    }
}

}  // namespace engine
