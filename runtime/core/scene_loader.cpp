// Scene files and template copies: objects and components are built detached, their
// fields set by name through the registry, and only then adopted by the world.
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
#include <unordered_map>

#include "engine/context.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/core/json_value.h"

namespace engine {

namespace {

using nlohmann::json;

const std::unordered_map<std::string, int>& layerNames() {
    static const std::unordered_map<std::string, int> names{
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    return names;
}

struct PendingField {
    Component* component;
    const FieldInfo* field;
    Value value;
    std::string where;  // "object 'A/B': component T: field 'f'"
};

class BuildResolver : public Resolver {
public:
    BuildResolver(const std::vector<SceneObject*>& roots, World& world) : roots_(roots), world_(world) {}
    SceneObject* resolve(const ObjectRef& ref, std::string& error) override {
        if (ref.object) return ref.object;
        size_t slash = ref.path.find('/');
        std::string root = ref.path.substr(0, slash);
        for (SceneObject* r : roots_) {
            if (r->name() != root) continue;
            if (slash == std::string::npos) return r;
            if (SceneObject* o = r->find(ref.path.substr(slash + 1))) return o;
        }
        // Objects kept from earlier scenes can be named too.
        for (SceneObject* r : world_.roots())
            if (r->persistent())
                if (SceneObject* o = r->name() == root ? (slash == std::string::npos ? r : r->find(ref.path.substr(slash + 1))) : nullptr)
                    return o;
        error = "no object '" + ref.path + "'";
        return nullptr;
    }

private:
    const std::vector<SceneObject*>& roots_;
    World& world_;
};

bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

class SceneLoader {
public:
    static bool buildObject(World& world, const json& j, SceneObject* parent, const std::string& label,
                            std::vector<std::unique_ptr<SceneObject>>& objects, std::vector<PendingField>& fields,
                            std::string& error);
};

// Builds one object (and its subtree) of a scene file; returns false with `error` set.
bool SceneLoader::buildObject(World& world, const json& j, SceneObject* parent, const std::string& label,
                        std::vector<std::unique_ptr<SceneObject>>& objects, std::vector<PendingField>& fields,
                        std::string& error) {
    std::string where = label + ": ";
    if (!j.is_object()) {
        error = where + "an object entry must be a JSON object" + (parent ? " (under '" + parent->path() + "')" : "");
        return false;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        error = where + "an object" + (parent ? " under '" + parent->path() + "'" : "") + " has no name";
        return false;
    }
    auto object = std::make_unique<SceneObject>(world, j["name"].get<std::string>());
    SceneObject* o = object.get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    objects.push_back(std::move(object));
    std::string at = where + "object '" + o->path() + "'";
    for (auto& [key, v] : j.items()) {
        if (key == "name" || key == "components" || key == "children") continue;
        std::string field = at + ": field '" + key + "': ";
        if (key == "tag") {
            if (!v.is_string()) return error = field + "expected text", false;
            o->tag_ = v.get<std::string>();
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) {
                o->layer_ = v.get<int>();
            } else if (v.is_string() && layerNames().count(v.get<std::string>())) {
                o->layer_ = layerNames().at(v.get<std::string>());
            } else {
                return error = field + "expected a layer number 0..31 or a layer name", false;
            }
        } else if (key == "active") {
            if (!v.is_boolean()) return error = field + "expected truth value", false;
            o->activeSelf_ = v.get<bool>();
        } else if (key == "position") {
            if (!readVec3(v, o->localPosition_)) return error = field + "expected list of 3 numbers", false;
        } else if (key == "rotation") {
            Vec3 e;
            if (!readVec3(v, e)) return error = field + "expected list of 3 angles", false;
            o->localRotation_ = euler(e);
        } else if (key == "scale") {
            if (!readVec3(v, o->localScale_)) return error = field + "expected list of 3 numbers", false;
        } else {
            return error = at + ": unknown field '" + key + "'", false;
        }
    }
    if (j.contains("components")) {
        const json& list = j["components"];
        if (!list.is_array()) return error = at + ": field 'components': expected a list", false;
        for (const json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return error = at + ": field 'components': each component needs a \"type\"", false;
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = Registry::instance().find(type);
            if (!info) return error = at + ": field 'components': unknown component type '" + type + "'", false;
            Component* c = o->attach(info->create(), info);
            std::string cat = at + ": component " + type;
            for (auto& [key, v] : cj.items()) {
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!v.is_boolean()) return error = cat + ": field 'enabled': expected truth value", false;
                    c->enabled_ = v.get<bool>();
                    continue;
                }
                const FieldInfo* f = info->field(key);
                if (!f) return error = cat + ": unknown field '" + key + "'", false;
                Value value;
                std::string verr;
                if (!runtime::valueFromJson(v, value, verr)) return error = cat + ": field '" + key + "': " + verr, false;
                fields.push_back(PendingField{c, f, std::move(value), cat + ": field '" + key + "'"});
            }
        }
    }
    if (j.contains("children")) {
        const json& list = j["children"];
        if (!list.is_array()) return error = at + ": field 'children': expected a list", false;
        for (const json& cj : list)
            if (!SceneLoader::buildObject(world, cj, o, label, objects, fields, error)) return false;
    }
    return true;
}

bool World::buildScene(const std::string& text, const std::string& label, Build& out, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = label + ": syntax error at " + runtime::positionInText(text, e.byte > 0 ? e.byte - 1 : 0);
        return false;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = label + ": a scene file is a JSON object with a list \"objects\"";
        return false;
    }
    for (auto& [key, v] : doc.items())
        if (key != "objects" && key != "name") {
            error = label + ": unknown field '" + key + "'";
            return false;
        }
    std::vector<PendingField> fields;
    staging_ = &out.components;
    bool ok = true;
    for (const json& oj : doc["objects"])
        if (!SceneLoader::buildObject(*this, oj, nullptr, label, out.objects, fields, error)) {
            ok = false;
            break;
        }
    staging_ = nullptr;
    if (ok) {
        std::vector<SceneObject*> roots;
        for (auto& o : out.objects)
            if (!o->parent_) roots.push_back(o.get());
        BuildResolver resolver(roots, *this);
        for (auto& f : fields) {
            std::string e = f.field->set(*f.component, f.value, resolver);
            if (!e.empty()) {
                error = f.where + ": " + e;
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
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
    } else if (v.isRef()) {
        auto& r = std::get<ObjectRef>(v.data);
        if (auto it = objects.find(r.object); it != objects.end()) r.object = it->second;
        if (auto it = components.find(r.component); it != components.end()) r.component = it->second;
    }
}
}  // namespace

SceneObject* World::instantiate(const SceneObject& original) {
    return instantiate(original, original.position(), original.rotation(), nullptr);
}

SceneObject* World::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    Build build;
    std::unordered_map<const SceneObject*, SceneObject*> objectMap;
    std::unordered_map<const Component*, Component*> componentMap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    staging_ = &build.components;
    std::vector<std::pair<const SceneObject*, SceneObject*>> stack{{&original, nullptr}};
    while (!stack.empty()) {
        auto [from, into] = stack.back();
        stack.pop_back();
        auto copy = std::make_unique<SceneObject>(*this, from->name_ + (into ? "" : "(Clone)"));
        SceneObject* o = copy.get();
        o->tag_ = from->tag_;
        o->layer_ = from->layer_;
        o->activeSelf_ = from->activeSelf_;
        o->localPosition_ = from->localPosition_;
        o->localRotation_ = from->localRotation_;
        o->localScale_ = from->localScale_;
        if (into) {
            o->parent_ = into;
            into->children_.push_back(o);
        }
        build.objects.push_back(std::move(copy));
        objectMap[from] = o;
        for (auto& c : from->components_) {
            if (c->destroyed_ || !c->type_) continue;
            Component* cc = o->attach(c->type_->create(), c->type_);
            cc->enabled_ = c->enabled_;
            componentMap[c.get()] = cc;
            pairs.emplace_back(c.get(), cc);
        }
        for (auto it = from->children_.rbegin(); it != from->children_.rend(); ++it)
            if (!(*it)->destroyed_) stack.push_back({*it, o});
    }
    staging_ = nullptr;
    for (auto& [from, to] : pairs)
        for (auto& f : from->type_->fields) {
            Value v = f.get(*from);
            remap(v, objectMap, componentMap);
            std::string e = f.set(*to, v, *liveResolver_);
            if (!e.empty()) context_.log.error("Copy of '" + original.path() + "': field '" + f.name + "': " + e);
        }
    SceneObject* root = build.objects.front().get();
    adopt(build, nullptr);
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    }
    root->setPosition(position);
    root->setRotation(rotation);
    bringLive(*root);
    return root;
}

}  // namespace engine
