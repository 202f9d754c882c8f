/*
 * Converts a lock entry to and from a record, using the same field names both ways. Reading
 * returns an error text, empty on success.
 */
#include "game/player/keyController.h"

std::string engine::Codec<keyController>::read(keyController& out, const Value& v, Resolver& r) {
    if (!v.isRecord()) return "expected " + kind() + ", got " + v.kindName();
    // Filled aside and moved out last, so a failed read leaves `out` untouched. Fields absent from
    // the record get the defaults of a new entry, not the old values of `out`.
    keyController entry;
    for (const auto& [name, value] : v.asRecord()) {
        std::string error;
        if (name == "keyPoints")
            error = Codec<std::vector<SceneObject*>>::read(entry.keyPoints, value, r);
        else if (name == "key")
            error = Codec<SceneObject*>::read(entry.key, value, r);
        else if (name == "randomIndex")
            error = Codec<int>::read(entry.randomIndex, value, r);
        else if (name == "keyPick")
            error = Codec<bool>::read(entry.keyPick, value, r);
        else if (name == "lockUnlock")
            error = Codec<bool>::read(entry.lockUnlock, value, r);
        else
            error = "unknown field '" + name + "'";
        // The first error ends the read; an unknown "foo" yields "'foo': unknown field 'foo'".
        if (!error.empty()) return "'" + name + "': " + error;
    }
    out = std::move(entry);
    return "";
}

// A name added here needs a branch in `read`, which rejects names it doesn't know.
engine::Value engine::Codec<keyController>::write(const keyController& k) {
    Value::Record rec;
    rec.emplace_back("keyPoints", Codec<std::vector<SceneObject*>>::write(k.keyPoints));
    rec.emplace_back("key", Codec<SceneObject*>::write(k.key));
    rec.emplace_back("randomIndex", Value(k.randomIndex));
    rec.emplace_back("keyPick", Value(k.keyPick));
    rec.emplace_back("lockUnlock", Value(k.lockUnlock));
    return Value(std::move(rec));
}
