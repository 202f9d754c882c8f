// Scenario steps and expectations of the persistent store: writing and deleting keys,
// committing, reopening it as a new run would and as a crash leaves it; what it holds.
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// Checks the persistent store against a scenario's expected keys and drives it through the same
// interface the game uses. Each lambda reads its own key from the step's JSON, acts on the store
// or the host, and returns an empty string for success or a message for failure. The store is
// fetched from the run's context in each call and not kept between steps, so a check after a
// reopen or crash step looks at the store the context then holds. Stored keys that the expectation
// does not list are not looked at.
std::string storeHolds(ScenarioRun& run, const json& e) {
    if (!e["store"].is_object()) return "store: expected an object of keys and values";
    engine::PersistentStore& store = *run.context().store;
    for (auto& [k, v] : e["store"].items()) {
        if (!v.is_null() && !v.is_number_integer() && !v.is_string())
            return "store \"" + k + "\": expect an integer, a text or null (absent)";
        bool has = store.hasKey(k);
        std::string seen;
        if (has) {
            // An integer key read as text gives back the default, so getting "\x01" from a key
            // known to exist means it holds an integer. Text is dumped as JSON, which keeps the
            // types apart: the integer 5 is seen as 5, the text "5" with its quotes.
            std::string text = store.getString(k, "\x01");
            seen = text != "\x01" ? json(text).dump() : std::to_string(store.getInt(k));
        }
        // Null asks for absence, so this test must come before the one that reports a missing key
        // as a failure.
        if (v.is_null()) {
            if (has) return "store \"" + k + "\": expected absent, saw " + seen;
            continue;
        }
        if (!has) return "store \"" + k + "\": expected " + v.dump() + ", saw absent";
        // Both sides are in JSON form, so type and value are compared at once: an expected 5 does
        // not match a stored text "5".
        if (seen != v.dump()) return "store \"" + k + "\": expected " + v.dump() + ", saw " + seen;
    }
    return "";
}

}  // namespace

void addStoreScenarioSteps() {
    ScenarioRunner::addStep("storeSet", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                             return writeStore(*run.context().store, s["storeSet"]);
                                         }});
    ScenarioRunner::addStep("storeDelete", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                                if (!s["storeDelete"].is_string()) return "expected a key";
                                                run.context().store->deleteKey(s["storeDelete"].get<std::string>());
                                                return "";
                                            }});
    ScenarioRunner::addStep("storeDeleteAll", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                                   std::string e = mustBeTrue(s, "storeDeleteAll");
                                                   if (e.empty()) run.context().store->deleteAll();
                                                   return e;
                                               }});
    ScenarioRunner::addStep("storeSave", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                              std::string e = mustBeTrue(s, "storeSave");
                                              if (!e.empty()) return e;
                                              // The result of the commit becomes the step's
                                              // result, so a failed commit stops here with a
                                              // message instead of showing up later as a missing
                                              // key.
                                              return run.context().store->save() ? "" : "the commit failed";
                                          }});
    ScenarioRunner::addStep("reopenStore", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                                std::string e = mustBeTrue(s, "reopenStore");
                                                // Reopening goes through the host, not the store,
                                                // unlike the steps above.
                                                if (e.empty()) run.host().reopenStore();
                                                return e;
                                            }});
    ScenarioRunner::addStep("crashStore", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                               std::string e = mustBeTrue(s, "crashStore");
                                               if (e.empty()) run.host().reopenStoreAfterCrash();
                                               return e;
                                           }});

    ScenarioRunner::addExpectation("store", {{}, {}, storeHolds});
}

}  // namespace runtime
