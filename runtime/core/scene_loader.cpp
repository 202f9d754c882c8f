// Scene files and template copies: objects and components are built detached, their
// fields set by name through the registry, and handed to the world as a build.
//
// A scene file:
//   { "objects": [ { "name": "UI", "tag": "Untagged", "layer": 0, "active": true,
//                    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                    "components": [ { "type": "GameManager", "enabled": true,
//                                      "LevelComplete": "@UI/LevelComplete" } ],
//                    "children": [ ... ] } ] }
// Rotations are Euler angles in degrees. Every error names the file, the object and
// the field; nothing of a scene that fails to build reaches the world.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "runtime/core/scene_loader.h"

#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/core/core_access.h"
#include "runtime/core/json_read.h"
#include "runtime/core/json_value.h"

namespace runtime {

// The loader works in the engine's words throughout.
using namespace engine;

namespace {

using nlohmann::json;

// Turns scene text, or a live hierarchy, into detached objects and components. For a scene, the
// text is parsed into a Doc, buildObject walks it creating objects and components, and the
// component fields wait in a list until every object exists. buildScene then sets them through the
// registry, resolving references by path, and runs each type's load checks. copyHierarchy works in
// the same two stages: it first creates all copies while recording which original became which,
// then copies the fields with references redirected through those maps.
const std::unordered_map<std::string, int>& layerNames() {
    static const std::unordered_map<std::string, int> names{
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    return names;
}

// A component field read from the file but not yet set. It is held back because its value may name
// an object that comes later in the text.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    Value value;
    // "object 'A/B': component T: field 'f'", for an error.
    std::string where() const {
        return "object '" + component->sceneObject().path() + "': component " + component->typeName() + ": field '" +
               field->name + "'";
    }
};

// Resolves references while a scene is still detached: first among the roots being built, then
// among the world's persistent roots, so a new object wins over a kept one at the same path. It
// holds references to the root list and the world, so both must outlive it.
class BuildResolver : public Resolver {
public:
    BuildResolver(const std::vector<SceneObject*>& roots, World& world) : roots_(roots), world_(world) {}
    SceneObject* resolve(const ObjectRef& ref, std::string& error) override {
        if (ref.object) return ref.object;
        // "UI/LevelComplete" splits into root "UI" and the rest "LevelComplete". Without a slash,
        // substr(0, npos) keeps the whole path as the root's name.
        size_t slash = ref.path.find('/');
        std::string root = ref.path.substr(0, slash);
        for (SceneObject* r : roots_) {
            if (r->name() != root) continue;
            if (slash == std::string::npos) return r;
            // When this root lacks the rest of the path the search goes on, since several roots
            // may share a name.
            if (SceneObject* o = r->find(ref.path.substr(slash + 1))) return o;
        }
        // Objects kept from earlier scenes can be named too.
        for (SceneObject* r : world_.roots())
            if (r->persistent())
                if (SceneObject* o =
                        r->name() == root ? (slash == std::string::npos ? r : r->find(ref.path.substr(slash + 1))) : nullptr)
                    return o;
        error = "no object '" + ref.path + "'";
        return nullptr;
    }

private:
    const std::vector<SceneObject*>& roots_;
    World& world_;
};

// Nesting of JSON arrays and objects that a scene may use. Reading is recursive, so
// deeper (hostile or broken) text is refused while it is parsed.
constexpr size_t kMaxNesting = 256;

// The scene text as a compact tree: nodes in one array, children linked in text order.
// Parsing straight into it costs a fraction of a general JSON document (one map node
// and one heap block per entry), which is most of a large scene's load time.
struct Doc {
    enum class Kind : uint8_t { Null, Bool, Int, Unsigned, Float, Text, Array, Object };
    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        int64_t integer = 0;
        uint64_t natural = 0;
        double number = 0;
        std::string text;                        // a text value
        std::string key;                         // the entry's name in its parent object
        uint32_t first = 0, last = 0, next = 0;  // children; 0 ends (node 0 is the root)
        uint32_t count = 0;
    };
    // Nodes refer to each other by index, not pointer, because the array may move as it grows.
    std::vector<Node> nodes;

    const Node& operator[](uint32_t i) const { return nodes[i]; }
    bool is(uint32_t i, Kind k) const { return nodes[i].kind == k; }
    // The last entry of that name in an object (JSON's last-one-wins), or 0.
    uint32_t find(uint32_t object, std::string_view key) const {
        uint32_t found = 0;
        // Index 0 can end the chain because node 0 is the root, which is nobody's child. The loop
        // does not stop at a match, so that a repeated name gives its last entry.
        for (uint32_t c = nodes[object].first; c; c = nodes[c].next)
            if (nodes[c].key == key) found = c;
        return found;
    }
    // A value as general JSON, for the value conversion that scenes share with scenarios.
    json toJson(uint32_t i) const {
        const Node& n = nodes[i];
        switch (n.kind) {
            case Kind::Null: return nullptr;
            case Kind::Bool: return n.boolean;
            case Kind::Int: return n.integer;
            case Kind::Unsigned: return n.natural;
            case Kind::Float: return n.number;
            case Kind::Text: return n.text;
            case Kind::Array: {
                json a = json::array();
                for (uint32_t c = n.first; c; c = nodes[c].next) a.push_back(toJson(c));
                return a;
            }
            case Kind::Object: {
                json o = json::object();
                // Assigning by key lets a later duplicate replace an earlier one, in line with
                // find().
                for (uint32_t c = n.first; c; c = nodes[c].next) o[nodes[c].key] = toJson(c);
                return o;
            }
        }
        return nullptr;
    }
};

// Builds a Doc from nlohmann's SAX events.
class DocBuilder {
public:
    // A guess at the node count to spare regrowth: 800 bytes of text reserve 116 nodes. A wrong
    // guess costs only memory or a reallocation.
    DocBuilder(Doc& doc, size_t textBytes) : doc_(doc) { doc_.nodes.reserve(textBytes / 8 + 16); }
    std::string error = "syntax error";  // why the text was refused
    std::optional<size_t> errorAt;       // and where, as a byte offset

    bool null() { return add(Doc::Kind::Null); }
    // The comma makes the result true whatever v is. Returning v itself would stop the parse at
    // the first false in the text.
    bool boolean(bool v) { return add(Doc::Kind::Bool) && (back().boolean = v, true); }
    bool number_integer(int64_t v) { return add(Doc::Kind::Int) && (back().integer = v, true); }
    bool number_unsigned(uint64_t v) { return add(Doc::Kind::Unsigned) && (back().natural = v, true); }
    bool number_float(double v, const std::string&) { return add(Doc::Kind::Float) && (back().number = v, true); }
    bool string(std::string& v) { return add(Doc::Kind::Text) && (back().text = std::move(v), true); }
    // JSON text has no binary values; the method is there because the SAX interface requires it.
    bool binary(json::binary_t&) { return add(Doc::Kind::Null); }
    bool start_object(size_t) { return open(Doc::Kind::Object); }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(Doc::Kind::Array); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        // Kept until the entry's value arrives, when add() moves it into the new node.
        key_ = std::move(k);
        return true;
    }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // The parser reports malformed text as parse_error; any other exception arriving here is
        // taken as a number that does not fit.
        error = dynamic_cast<const json::parse_error*>(&e) ? "syntax error" : "number out of range";
        // The position counts the bytes read so far, so the last byte read is one less. Zero is
        // kept at zero, as the unsigned subtraction would wrap.
        errorAt = position > 0 ? position - 1 : 0;
        return false;
    }

private:
    Doc::Node& back() { return doc_.nodes.back(); }
    bool add(Doc::Kind kind) {
        uint32_t i = static_cast<uint32_t>(doc_.nodes.size());
        // This may reallocate the array, so references to nodes, including the parent's, are taken
        // only afterwards.
        doc_.nodes.emplace_back();
        Doc::Node& n = doc_.nodes.back();
        n.kind = kind;
        if (!open_.empty()) {
            Doc::Node& parent = doc_.nodes[open_.back()];
            if (parent.kind == Doc::Kind::Object) n.key = std::move(key_);
            // Appends to the parent's chain in constant time. For children at 1 and 3, the first
            // sets first = last = 1; the second sets next of node 1 to 3 and last to 3.
            if (parent.last)
                doc_.nodes[parent.last].next = i;
            else
                parent.first = i;
            parent.last = i;
            ++parent.count;
        }
        return true;
    }
    bool open(Doc::Kind kind) {
        // With 256 containers already open, the next one is refused. No byte offset is set here,
        // so the message carries no position.
        if (open_.size() >= kMaxNesting) {
            error = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
            return false;
        }
        add(kind);
        open_.push_back(static_cast<uint32_t>(doc_.nodes.size() - 1));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
    Doc& doc_;
    std::vector<uint32_t> open_;
    std::string key_;
};

// Accepts exactly three numbers of any JSON number kind. Entries are written as they are read, so
// out may be partly changed when this returns false; a scene that fails is discarded whole.
bool readVec3(const Doc& d, uint32_t i, Vec3& out) {
    if (!d.is(i, Doc::Kind::Array) || d[i].count != 3) return false;
    int k = 0;
    for (uint32_t c = d[i].first; c; c = d[c].next, ++k) {
        switch (d[c].kind) {
            case Doc::Kind::Int: out[k] = static_cast<float>(d[c].integer); break;
            case Doc::Kind::Unsigned: out[k] = static_cast<float>(d[c].natural); break;
            case Doc::Kind::Float: out[k] = static_cast<float>(d[c].number); break;
            default: return false;
        }
    }
    return true;
}

// Builds one object (and its subtree) of a scene file; returns false with `error` set.
// Error texts are made only when something is wrong: a scene of a thousand objects
// should not pay for a thousand messages it never shows.
bool buildObject(World& world, const Doc& d, uint32_t j, SceneObject* parent, const std::string& label, SceneBuild& out,
                 std::vector<PendingField>& fields, std::string& error) {
    using namespace std::string_view_literals;
    using Kind = Doc::Kind;
    if (!d.is(j, Kind::Object)) {
        error = label + ": an object entry must be a JSON object" + (parent ? " (under '" + parent->path() + "')" : "");
        return false;
    }
    // The name is read ahead of the other entries, wherever it stands in the text, because the
    // object is constructed with it and later error texts use its path.
    uint32_t name = d.find(j, "name");
    if (!name || !d.is(name, Kind::Text) || d[name].text.empty()) {
        error = label + ": an object" + (parent ? " under '" + parent->path() + "'" : "") + " has no name";
        return false;
    }
    auto object = std::make_unique<SceneObject>(world, d[name].text);
    SceneObject* o = object.get();
    // Linked to its parent before anything else is read, so that path() gives the full path in
    // errors.
    if (parent) CoreAccess::link(*o, *parent);
    // Pushed before the children are built, which keeps parents ahead of children in out.objects.
    // From here out owns the object, also when a later step fails.
    out.objects.push_back(std::move(object));
    CoreAccess::ObjectFields of = CoreAccess::fields(*o);
    auto at = [&] { return label + ": object '" + o->path() + "'"; };
    auto fail = [&](std::string_view key, const std::string& what) {
        error = at() + ": field '" + std::string(key) + "': " + what;
        return false;
    };
    // Components and children are only noted in the loop and built after it, so the object's own
    // fields are set first whatever order the text uses, and its components precede those of its
    // children in out.components.
    uint32_t components = 0, children = 0;
    for (uint32_t e = d[j].first; e; e = d[e].next) {
        const std::string& key = d[e].key;
        const Doc::Node& v = d[e];
        if (key == "name"sv) continue;
        if (key == "components"sv) {
            components = e;
        } else if (key == "children"sv) {
            children = e;
        } else if (key == "tag"sv) {
            if (v.kind != Kind::Text) return fail(key, "expected text");
            of.tag = v.text;
        } else if (key == "layer"sv) {
            // The parser reports a non-negative integer as Unsigned and a negative one as Int, so
            // both kinds are checked against the range 0 to 31: 5 takes the next branch, and -1
            // matches none and is refused.
            if (v.kind == Kind::Int && v.integer >= 0 && v.integer < 32) {
                of.layer = static_cast<int>(v.integer);
            } else if (v.kind == Kind::Unsigned && v.natural < 32) {
                of.layer = static_cast<int>(v.natural);
            } else if (v.kind == Kind::Text && layerNames().count(v.text)) {
                of.layer = layerNames().at(v.text);
            } else {
                return fail(key, "expected a layer number 0..31 or a layer name");
            }
        } else if (key == "active"sv) {
            if (v.kind != Kind::Bool) return fail(key, "expected truth value");
            of.activeSelf = v.boolean;
        } else if (key == "position"sv) {
            if (!readVec3(d, e, of.localPosition)) return fail(key, "expected list of 3 numbers");
        } else if (key == "rotation"sv) {
            Vec3 angles;
            if (!readVec3(d, e, angles)) return fail(key, "expected list of 3 angles");
            of.localRotation = euler(angles);
        } else if (key == "scale"sv) {
            if (!readVec3(d, e, of.localScale)) return fail(key, "expected list of 3 numbers");
        } else {
            error = at() + ": unknown field '" + key + "'";
            return false;
        }
    }
    if (components) {
        if (!d.is(components, Kind::Array)) return fail("components", "expected a list");
        for (uint32_t cj = d[components].first; cj; cj = d[cj].next) {
            // Index 0 stands for both "not an object" and "no type entry", so one test below
            // covers the two.
            uint32_t type = d.is(cj, Kind::Object) ? d.find(cj, "type") : 0;
            if (!type || !d.is(type, Kind::Text)) return fail("components", "each component needs a \"type\"");
            const std::string& typeName = d[type].text;
            const TypeInfo* info = Registry::instance().find(typeName);
            if (!info) return fail("components", "unknown component type '" + typeName + "'");
            // Attached before its fields are read, as the pending fields and the error texts need
            // a component that already belongs to an object.
            Component* c = CoreAccess::attach(*o, info->create(), info);
            out.components.push_back(c);
            auto cat = [&] { return at() + ": component " + typeName; };
            for (uint32_t e = d[cj].first; e; e = d[e].next) {
                const std::string& key = d[e].key;
                if (key == "type"sv) continue;
                if (key == "enabled"sv) {
                    // The assignment happens first and the comma then yields false, so the error
                    // is set and failure returned in one statement.
                    if (!d.is(e, Kind::Bool)) return error = cat() + ": field 'enabled': expected truth value", false;
                    // Applied at once, unlike the other fields, since it cannot refer to another
                    // object.
                    CoreAccess::setEnabled(*c, d[e].boolean);
                    continue;
                }
                const FieldInfo* f = info->field(key);
                if (!f) return error = cat() + ": unknown field '" + key + "'", false;
                if (f->readOnly) return error = cat() + ": " + runTimeStateRefusal(typeName, *f), false;
                Value value;
                std::string verr;
                if (!runtime::valueFromJson(d.toJson(e), value, verr))
                    return error = cat() + ": field '" + key + "': " + verr, false;
                // Only converted here, not set: buildScene sets it once all objects exist. A name
                // given twice is queued twice, and the later value is set last.
                fields.push_back(PendingField{c, f, std::move(value)});
            }
        }
    }
    if (children) {
        if (!d.is(children, Kind::Array)) return fail("children", "expected a list");
        // Depth-first in text order. The first failure ends the whole build, and the recursion is
        // bounded by the nesting limit on the text.
        for (uint32_t cj = d[children].first; cj; cj = d[cj].next)
            if (!buildObject(world, d, cj, o, label, out, fields, error)) return false;
    }
    return true;
}

}  // namespace

// Works in passes: parse, build everything detached, set the queued fields, run the load checks.
// Each pass relies on the one before being complete, and the first error ends the work.
bool buildScene(World& world, const std::string& text, const std::string& label, SceneBuild& out, std::string& error) {
    // Done ahead of the parse, so text this check refuses never reaches the parser or the
    // recursive build.
    if (std::string deep = runtime::jsonDepthProblem(text); !deep.empty()) {
        error = label + ": " + deep;
        return false;
    }
    Doc doc;
    DocBuilder builder(doc, text.size());
    if (!json::sax_parse(text, &builder) || doc.nodes.empty()) {
        error = label + ": " + builder.error;
        if (builder.errorAt) error += " at " + runtime::positionInText(text, *builder.errorAt);
        return false;
    }
    uint32_t objects = doc.is(0, Doc::Kind::Object) ? doc.find(0, "objects") : 0;
    if (!objects || !doc.is(objects, Doc::Kind::Array)) {
        error = label + ": a scene file is a JSON object with a list \"objects\"";
        return false;
    }
    // Unknown names at the top level are refused, so a misspelt entry is reported instead of
    // silently ignored.
    for (uint32_t e = doc[0].first; e; e = doc[e].next)
        if (doc[e].key != "objects" && doc[e].key != "name") {
            error = label + ": unknown field '" + doc[e].key + "'";
            return false;
        }
    std::vector<PendingField> fields;
    bool ok = true;
    for (uint32_t oj = doc[objects].first; oj; oj = doc[oj].next)
        if (!buildObject(world, doc, oj, nullptr, label, out, fields, error)) {
            ok = false;
            break;
        }
    if (ok) {
        // Gathered only when every object is built, so a reference may point forward in the file.
        // The list must stay unchanged while the resolver is in use, since the resolver keeps a
        // reference to it.
        std::vector<SceneObject*> roots;
        for (auto& o : out.objects)
            if (!o->parent()) roots.push_back(o.get());
        BuildResolver resolver(roots, world);
        for (auto& f : fields) {
            std::string e = f.field->set(*f.component, f.value, resolver);
            if (!e.empty()) {
                error = label + ": " + f.where() + ": " + e;
                ok = false;
                break;
            }
        }
        // What a component would only find when used (lists indexed together, the files
        // and operations its data names) is checked now, every field set.
        for (size_t i = 0; ok && i < out.objects.size(); ++i)
            for (auto& c : out.objects[i]->components()) {
                const TypeInfo* info = c->typeInfo();
                std::string e = info ? info->checkLoaded(*c, resolver) : std::string();
                if (e.empty()) continue;
                error = label + ": object '" + out.objects[i]->path() + "': component " + c->typeName() + ": " + e;
                ok = false;
                break;
            }
    }
    if (!ok) {
        // The component pointers refer to components attached to the objects, so they go together
        // with them and the caller is left with an empty build.
        out.components.clear();
        out.objects.clear();
    }
    return ok;
}

namespace {
// Points references into the original hierarchy at the copy.
void remap(Value& v, const std::unordered_map<const SceneObject*, SceneObject*>& objects,
           const std::unordered_map<const Component*, Component*>& components) {
    if (v.isList()) {
        for (auto& e : std::get<Value::List>(v.data)) remap(e, objects, components);
    } else if (v.isRecord()) {
        for (auto& e : std::get<Value::Record>(v.data)) remap(e.second, objects, components);
    } else if (v.isRef()) {
        auto& r = std::get<ObjectRef>(v.data);
        if (auto it = objects.find(r.object); it != objects.end()) r.object = it->second;
        if (auto it = components.find(r.component); it != components.end()) r.component = it->second;
    }
}
}  // namespace

SceneBuild copyHierarchy(World& world, const SceneObject& original, Resolver& live, Log& log) {
    SceneBuild build;
    std::unordered_map<const SceneObject*, SceneObject*> objectMap;
    std::unordered_map<const Component*, Component*> componentMap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // An explicit stack of originals, each with the copy that will be its parent; a null parent
    // marks the root.
    std::vector<std::pair<const SceneObject*, SceneObject*>> stack{{&original, nullptr}};
    while (!stack.empty()) {
        // The pair is copied out of the stack, so it stays good after the pop and the pushes
        // below.
        auto [from, into] = stack.back();
        stack.pop_back();
        // Only the root's name gets the suffix: copying A with child B gives A(Clone) with child
        // B.
        auto copy = std::make_unique<SceneObject>(world, from->name() + (into ? "" : "(Clone)"));
        SceneObject* o = copy.get();
        CoreAccess::ObjectFields of = CoreAccess::fields(*o);
        of.tag = from->tag();
        of.layer = from->layer();
        of.activeSelf = from->activeSelf();
        of.localPosition = from->localPosition();
        of.localRotation = from->localRotation();
        of.localScale = from->localScale();
        // The root's copy is left without a parent for the caller to place.
        if (into) CoreAccess::link(*o, *into);
        build.objects.push_back(std::move(copy));
        objectMap[from] = o;
        for (auto& c : from->components()) {
            // A component without type info has no create function or field list to copy it with,
            // so it is left out, as is a destroyed one.
            if (c->destroyed() || !c->typeInfo()) continue;
            Component* cc = CoreAccess::attach(*o, c->typeInfo()->create(), c->typeInfo());
            build.components.push_back(cc);
            CoreAccess::setEnabled(*cc, c->enabled());
            componentMap[c.get()] = cc;
            pairs.emplace_back(c.get(), cc);
        }
        // Pushed last to first so that they are popped, and linked to the copy, in sibling order:
        // for children A and B, A and its subtree are copied before B.
        for (auto it = from->children().rbegin(); it != from->children().rend(); ++it)
            if (!(*it)->destroyed()) stack.push_back({*it, o});
    }
    // A separate pass, because a field may refer to an object or component copied later than its
    // owner; only now are both maps complete.
    for (auto& [from, to] : pairs)
        for (auto& f : from->typeInfo()->fields) {
            Value v = f.get(*from);
            remap(v, objectMap, componentMap);
            std::string e = f.set(*to, v, live);
            // One field's failure does not end the copy: it is logged and the remaining fields are
            // still copied.
            if (!e.empty()) log.error("Copy of '" + original.path() + "': field '" + f.name + "': " + e);
        }
    return build;
}

}  // namespace runtime
