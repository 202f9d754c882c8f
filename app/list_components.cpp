// Prints what the registry knows of the components: the reference a level or scenario
// writer needs, always in step with the code.
#include "app/list_components.h"

#include <map>
#include <memory>

#include "app/field_notes.h"
#include "engine/reflect.h"
#include "runtime/core/json_value.h"

namespace app {

namespace {

// Looks a field's note up by the type's name and the field's name together, and gives null when
// the table has none, which print() takes as no note.
const char* noteOf(const std::string& type, const std::string& field) {
    // The engine's own classes register under their unqualified names.
    static const std::map<std::pair<std::string, std::string>, const char*> notes = [] {
        std::map<std::pair<std::string, std::string>, const char*> m;
        // The table ends at the entry whose type is null. emplace keeps the first entry if a type
        // and field pair appears twice.
        for (const FieldNote* n = kFieldNotes; n->type; ++n) m.emplace(std::make_pair(n->type, n->field), n->note);
        return m;
    }();
    auto it = notes.find({type, field});
    return it == notes.end() ? nullptr : it->second;
}

void print(const engine::TypeInfo& info, std::FILE* out) {
    std::fprintf(out, "%s\n", info.name.c_str());
    // Defaults are read from a freshly made component, so a type without a create function still
    // lists its fields but shows no values.
    std::unique_ptr<engine::Component> sample = info.create ? info.create() : nullptr;
    for (const engine::FieldInfo& f : info.fields) {
        // Run-time state reads like a field, but the component sets it and no scene may.
        std::fprintf(out, "  field %s%s: %s", f.name.c_str(), f.readOnly ? " (read-only: run-time state)" : "", f.kind.c_str());
        if (sample && f.get) {
            std::string value = runtime::valueToJson(f.get(*sample)).dump();
            // A value whose JSON runs past 60 bytes is dropped whole rather than cut; the field's
            // line still gets its kind and note.
            if (value.size() <= 60) std::fprintf(out, " = %s", value.c_str());
        }
        if (const char* note = noteOf(info.name, f.name)) std::fprintf(out, "  // %s", note);
        std::fputc('\n', out);
    }
    for (const engine::MethodInfo& m : info.methods) {
        std::fprintf(out, "  operation %s(", m.name.c_str());
        // The separator goes before every argument but the first: kinds int and bool come out as
        // "(int, bool)".
        for (size_t i = 0; i < m.argumentKinds.size(); ++i) std::fprintf(out, "%s%s", i ? ", " : "", m.argumentKinds[i].c_str());
        std::fprintf(out, ")\n");
    }
    for (const engine::StaticInfo& s : info.statics) {
        std::string value = s.get ? runtime::valueToJson(s.get()).dump() : "";
        std::fprintf(out, "  static %s: %s = %s\n", s.name.c_str(), s.kind.c_str(), value.c_str());
    }
}

}  // namespace

int listComponents(const std::string& type, std::FILE* out) {
    const auto& types = engine::Registry::instance().types();
    if (!type.empty()) {
        const engine::TypeInfo* info = engine::Registry::instance().find(type);
        if (!info) {
            std::fprintf(stderr, "vormel: no component type '%s' is registered (--list-components lists them all)\n",
                         type.c_str());
            // The message went to stderr, so a caller reading `out` finds nothing there for an
            // unknown type.
            return 2;
        }
        print(*info, out);
        return 0;
    }
    for (const auto& [name, info] : types) print(*info, out);
    return 0;
}

}  // namespace app
