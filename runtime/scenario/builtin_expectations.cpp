// The scenario expectations of the runner itself: objects and fields, statics, labels and
// images, the scene, time, audio pause and quitting, the store, the log and opened links.
#include <cmath>

#include "engine/audio.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "runtime/core/json_value.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// The truth value under "is".
std::string wantedBool(const json& e, bool& want) {
    // The result is written only when the value is valid; on an error the caller's variable keeps
    // what it had.
    if (!e["is"].is_boolean()) return "\"is\" must be true or false";
    want = e["is"].get<bool>();
    return "";
}

// An object's state as true or false: active in the hierarchy, its own flag, existing.
ScenarioKind objectState(const char* key, bool (*read)(engine::SceneObject*), const char* yes, const char* no) {
    // Builds one expectation from a reader and the two words for its outcomes. The action keeps
    // the bare pointers and runs long after this call, so the texts passed in must outlive the
    // registration, as literals do.
    return {{"is"}, {}, [key, read, yes, no](ScenarioRun& run, const json& e) -> std::string {
                bool want = false;
                std::string error = wantedBool(e, want);
                if (!error.empty()) return error;
                engine::SceneObject* o = run.object(e[key], error);
                // A missing object is what "exists": false looks for; a malformed reference is not.
                bool isRef = e[key].is_string() && e[key].get<std::string>().rfind('@', 0) == 0;
                // Null goes on to the reader in one case: the key is "exists" and the reference is
                // a text starting with '@'. So {"exists": "@Gone", "is": false} can pass, while
                // "active" on the same object, or "exists" with "Gone", returns the lookup's
                // error. Looking for '@' with rfind from position 0 tests the first character
                // alone.
                if (!o && (std::string(key) != "exists" || !isRef)) return error;
                bool seen = read(o);
                if (seen == want) return "";
                return refText(e[key]) + ": expected " + (want ? yes : no) + ", saw " + (seen ? yes : no);
            }};
}

// Shared by "field" and "static". The expected JSON is first turned into an engine value, so both
// sides are compared as the engine's own types. An empty text from matchValue means they agree;
// anything else is put after the name.
std::string valueIs(const std::string& what, const engine::Value& seen, const json& expected) {
    engine::Value want;
    std::string error;
    if (!jsonToValue(expected, want, error)) return error;
    std::string differs = matchValue(want, seen);
    return differs.empty() ? "" : what + ": " + differs;
}

// Looks only at the keys listed, so other keys in the store don't matter and an empty object
// passes. The first key that differs ends the check.
std::string storeHolds(ScenarioRun& run, const json& e) {
    if (!e["store"].is_object()) return "store: expected an object of keys and values";
    engine::PersistentStore& store = *run.context().store;
    for (auto& [k, v] : e["store"].items()) {
        // Fractions, booleans, lists and objects are refused here, because the comparison below
        // knows just two forms of a stored value, integer and text.
        if (!v.is_null() && !v.is_number_integer() && !v.is_string())
            return "store \"" + k + "\": expect an integer, a text or null (absent)";
        bool has = store.hasKey(k);
        std::string seen;
        if (has) {
            // The "\x01" default serves as a marker: getting it back is taken to mean that the key
            // holds no text, and the value is then read as an integer. Both kinds are written as
            // JSON, so the text 5 becomes "5" with its quotes and the integer 5 stays bare.
            std::string text = store.getString(k, "\x01");
            seen = text != "\x01" ? json(text).dump() : std::to_string(store.getInt(k));
        }
        // Null asks for absence and has nothing further to compare, so the loop moves on to the
        // next key.
        if (v.is_null()) {
            if (has) return "store \"" + k + "\": expected absent, saw " + seen;
            continue;
        }
        if (!has) return "store \"" + k + "\": expected " + v.dump() + ", saw absent";
        // Comparing the written forms checks type and value at once: a stored integer 5 does not
        // meet an expected "5".
        if (seen != v.dump()) return "store \"" + k + "\": expected " + v.dump() + ", saw " + seen;
    }
    return "";
}

// Finds the wanted lines in order from the run's log cursor, with other lines allowed between
// them. With A, B, C logged, the cursor at 0 and [A, C] wanted, A matches at 0 and C at 2, and the
// cursor becomes 3. A later "log" for B then fails, since B lies before the cursor.
std::string logHolds(ScenarioRun& run, const json& e) {
    std::vector<std::string> want;
    if (e["log"].is_string()) want.push_back(e["log"].get<std::string>());
    else if (e["log"].is_array())
        for (auto& l : e["log"]) {
            // The whole list is checked before the search starts, so a malformed entry is reported
            // whatever the log holds.
            if (!l.is_string()) return "log: expected lines of text, got " + l.dump();
            want.push_back(l.get<std::string>());
        }
    else return "log: expected a line or a list of lines";
    const auto& lines = run.context().log.lines();
    size_t at = run.logCursor();
    for (const std::string& w : want) {
        while (at < lines.size() && lines[at].text != w) ++at;
        if (at >= lines.size()) {
            std::string recent;
            // Lists the lines from the cursor and not from where the search stopped, so the reader
            // also sees those that matched earlier entries or came in the wrong order.
            for (size_t i = run.logCursor(); i < lines.size(); ++i) recent += "\n      | " + lines[i].text;
            return "log: expected the line \"" + w + "\" (in order), saw" + (recent.empty() ? " no new lines" : ":" + recent);
        }
        // Steps past the matched line, so a line wanted twice must have been logged twice.
        ++at;
    }
    // The cursor moves only once all lines are found. A failed check leaves it alone, which lets
    // "until" try again after the next frame without losing lines.
    run.logCursor() = at;
    return "";
}

// Every link adds at least a space and two quotes, so the result is empty exactly when no link was
// opened; "noOpenedLink" relies on that.
std::string linkList(ScenarioRun& run) {
    std::string seen;
    for (auto& l : run.context().app.openedLinks()) seen += " \"" + l + "\"";
    return seen;
}

}  // namespace

// Returns an empty text when the expectation holds, otherwise the reason. A list holds when all
// its entries do: they are checked in order, the first failure ends it, lists may be nested and an
// empty one passes. The steps "expect" and "until" both come through here.
std::string checkExpectation(ScenarioRun& run, const json& e) {
    if (e.is_array()) {
        for (auto& one : e) {
            std::string r = checkExpectation(run, one);
            if (!r.empty()) return r;
        }
        return "";
    }
    std::string key, error;
    // A null kind means the entry could not be matched to a registered expectation, and the error
    // text then says why.
    const ScenarioKind* kind = expectationKindOf(e, key, error);
    if (!kind) return error;
    return kind->action(run, e);
}

void addBuiltinExpectations() {
    auto add = [](const char* key, ScenarioKind kind) { ScenarioRunner::addExpectation(key, std::move(kind)); };
    add("active", objectState("active", [](engine::SceneObject* o) { return o->activeInHierarchy(); }, "active", "inactive"));
    add("activeSelf", objectState("activeSelf", [](engine::SceneObject* o) { return o->activeSelf(); }, "own flag on", "own flag off"));
    // The one reader here that can be handed null; the two above dereference the object and depend
    // on objectState returning first.
    add("exists", objectState("exists", [](engine::SceneObject* o) { return o != nullptr; }, "to exist", "no such object"));
    add("field", {{"name", "is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::Component* c = run.component(e["field"], error);
        if (!c) return error;
        if (!e["name"].is_string()) return "\"name\" must be a field's name";
        std::string name = e["name"].get<std::string>();
        // A component without type information is treated as having no fields, so it ends in the
        // same message as a misspelt name.
        const engine::FieldInfo* f = c->typeInfo() ? c->typeInfo()->field(name) : nullptr;
        if (!f) return c->typeName() + " has no field '" + name + "'";
        return valueIs(c->typeName() + "." + name, f->get(*c), e["is"]);
    }});
    // Statics are found in the global registry by name, so the run is not needed.
    add("static", {{"is"}, {}, [](ScenarioRun&, const json& e) -> std::string {
        std::string name = e["static"].is_string() ? e["static"].get<std::string>() : "";
        const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
        if (!s) return "no static '" + name + "'";
        return valueIs(name, s->get(), e["is"]);
    }});
    add("label", {{"text"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["label"], error);
        if (!o) return error;
        auto* label = o->getComponent<engine::Label>();
        if (!label) return refText(e["label"]) + " has no label";
        if (!e["text"].is_string()) return "\"text\" must be a text";
        std::string want = e["text"].get<std::string>();
        if (label->text == want) return "";
        return refText(e["label"]) + ": expected text \"" + want + "\", saw \"" + label->text + "\"";
    }});
    add("image", {{}, {"fill", "picture"}, [](ScenarioRun& run, const json& e) -> std::string {
        std::string error;
        engine::SceneObject* o = run.object(e["image"], error);
        if (!o) return error;
        auto* image = o->getComponent<engine::Image>();
        if (!image) return refText(e["image"]) + " has no image";
        // Both keys are optional to the runner, so this refuses an entry that names neither; it
        // would otherwise pass without comparing anything.
        if (!e.contains("fill") && !e.contains("picture")) return "expected \"fill\" or \"picture\"";
        if (e.contains("fill")) {
            if (!e["fill"].is_number()) return "\"fill\" must be a number";
            float want = e["fill"].get<float>();
            // A fill reached through float arithmetic seldom equals the written decimal exactly,
            // hence the tolerance: with 0.3 expected, 0.30005 passes and 0.3002 fails.
            if (std::abs(image->fillAmount - want) > 1e-4f)
                return refText(e["image"]) + ": expected fill " + formatNumber(want) + ", saw " + formatNumber(image->fillAmount);
        }
        if (e.contains("picture")) {
            if (!e["picture"].is_string()) return "\"picture\" must be a text";
            std::string want = e["picture"].get<std::string>();
            if (image->shownPicture() != want)
                return refText(e["image"]) + ": expected picture \"" + want + "\", saw \"" + image->shownPicture() + "\"";
        }
        return "";
    }});
    add("scene", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["scene"].is_string()) return "\"scene\" must be a scene name";
        std::string want = e["scene"].get<std::string>();
        const std::string& seen = run.world().activeSceneName();
        return seen == want ? "" : "expected scene \"" + want + "\", saw \"" + seen + "\"";
    }});
    add("timeScale", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["timeScale"].is_number()) return "\"timeScale\" must be a number";
        float want = e["timeScale"].get<float>();
        float seen = run.context().time.timeScale();
        // Same tolerance as for an image's fill, as the scale is a float too.
        return std::abs(seen - want) < 1e-4f ? "" : "expected time scale " + formatNumber(want) + ", saw " + formatNumber(seen);
    }});
    add("audioPaused", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["audioPaused"].is_boolean()) return "\"audioPaused\" must be true or false";
        bool want = e["audioPaused"].get<bool>();
        bool seen = run.context().audio->paused();
        return seen == want ? "" : std::string("expected audio ") + (want ? "paused" : "playing") + ", saw " +
                                       (seen ? "paused" : "playing");
    }});
    add("quitRequested", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["quitRequested"].is_boolean()) return "\"quitRequested\" must be true or false";
        bool want = e["quitRequested"].get<bool>();
        bool seen = run.context().app.quitRequested();
        return seen == want ? "" : std::string("expected ") + (want ? "a" : "no") + " request to quit, saw " +
                                       (seen ? "one" : "none");
    }});
    add("store", {{}, {}, storeHolds});
    add("log", {{}, {}, logHolds});
    // Searches from the log cursor without moving it. If an earlier "log" matched the line at
    // index 4, the cursor is 5 and that line no longer counts here, so this asks about what came
    // since.
    add("noLog", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["noLog"].is_string()) return "\"noLog\" must be a line of text";
        std::string unwanted = e["noLog"].get<std::string>();
        const auto& lines = run.context().log.lines();
        for (size_t i = run.logCursor(); i < lines.size(); ++i)
            if (lines[i].text == unwanted) return "log: expected no line \"" + unwanted + "\", saw it";
        return "";
    }});
    // Counts over the whole log from its first line and ignores the cursor, unlike "log" and
    // "noLog". With "is": 0 it states that the line was not logged at any time the log covers.
    add("logCount", {{"is"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["logCount"].is_string()) return "\"logCount\" must be a line of text";
        if (!e["is"].is_number_integer()) return "\"is\" must be a count";
        std::string line = e["logCount"].get<std::string>();
        int want = e["is"].get<int>();
        int seen = 0;
        for (auto& l : run.context().log.lines()) seen += l.text == line ? 1 : 0;
        return seen == want ? "" : "log: expected \"" + line + "\" " + std::to_string(want) + " time(s), saw " + std::to_string(seen);
    }});
    // Any opened link may match, whatever its place in the list. Nothing is used up, so the same
    // link can be expected again later.
    add("openedLink", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        if (!e["openedLink"].is_string()) return "\"openedLink\" must be a link";
        std::string want = e["openedLink"].get<std::string>();
        for (auto& l : run.context().app.openedLinks())
            if (l == want) return "";
        std::string seen = linkList(run);
        return "expected the link \"" + want + "\" to be opened, saw" + (seen.empty() ? " none" : seen);
    }});
    add("noOpenedLink", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
        // False is refused, since it would not say which link should have been opened;
        // "openedLink" is there for that.
        if (!e["noOpenedLink"].is_boolean() || !e["noOpenedLink"].get<bool>()) return "\"noOpenedLink\" takes only true";
        std::string seen = linkList(run);
        return seen.empty() ? "" : "expected no link to be opened, saw" + seen;
    }});
}

}  // namespace runtime
