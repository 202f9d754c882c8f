// Scenario steps and expectations of the game's run as a whole: loading a scene (by name
// or written inline), a restart (a quit or a crash) and the network's reachability; which
// scene is open, whether the game asked to quit, and the links it opened or had refused.
#include "engine/application.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

std::string linkList(ScenarioRun& run) {
    std::string seen;
    // Each link brings its own leading space and quotes, so callers can append the result directly
    // after "saw". As every link adds at least those characters, an empty result means that none
    // was opened, which "noOpenedLink" uses as its test.
    for (auto& l : run.context().app.openedLinks()) seen += " \"" + engine::Application::shownLink(l) + "\"";
    return seen;
}

}  // namespace

void addSceneScenarioSteps() {
    // The two brace lists are the kind's required and optional further keys. Its own key is what
    // selected the action, so the lambdas here index it without asking whether it exists and check
    // only its type.
    ScenarioRunner::addStep("load", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                         if (!s["load"].is_string()) return "expected a scene name";
                                         // A failed load becomes the step's failure, with the
                                         // world's own error text as the reason.
                                         if (!run.world().loadSceneNow(s["load"].get<std::string>()))
                                             return run.world().lastLoadError();
                                         return "";
                                     }});
    ScenarioRunner::addStep("loadInline", {{}, {"name", "buildIndex"}, [](ScenarioRun& run, const json& s) -> std::string {
                                               if (!s["loadInline"].is_object()) return "expected a scene object";
                                               // The optional keys are type-checked before they are
                                               // read below, because nlohmann's value() throws when
                                               // a key is present with a type it can't convert. Its
                                               // default covers only an absent key.
                                               if (s.contains("name") && !s["name"].is_string()) return "\"name\" must be a text";
                                               if (s.contains("buildIndex") && !s["buildIndex"].is_number_integer())
                                                   return "\"buildIndex\" must be an integer";
                                               // Without these keys the scene is called "Inline"
                                               // and has build index -1.
                                               std::string name = s.value("name", std::string("Inline"));
                                               int buildIndex = s.value("buildIndex", -1);
                                               // The loader takes scene text, so the already parsed
                                               // object is written out as JSON again.
                                               if (!run.world().loadSceneTextNow(name, s["loadInline"].dump(), buildIndex))
                                                   return run.world().lastLoadError();
                                               return "";
                                           }});
    ScenarioRunner::addStep("restart", {{}, {"crash"}, [](ScenarioRun& run, const json& s) -> std::string {
                                            // {"restart": true} is a plain quit and start;
                                            // {"restart": true, "crash": true} drops what was not
                                            // committed. {"restart": false} is an error rather
                                            // than a step that does nothing.
                                            std::string e = mustBeTrue(s, "restart");
                                            if (!e.empty()) return e;
                                            bool crash;
                                            // `crash` has no initial value of its own: readBool
                                            // fills it with false before it looks at the key.
                                            if (!readBool(s, "crash", false, crash, e)) return e;
                                            // The run closes its game and starts another here, so
                                            // a reference to the old host, world or context must
                                            // not be kept across this call. The returned text,
                                            // empty on success, is the step's result.
                                            return run.restart(crash);
                                        }});
    ScenarioRunner::addStep("reachability", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                                 engine::Reachability r;
                                                 // `r` is written only when the text is one of the
                                                 // three known words, so it must not be used before
                                                 // this test has passed.
                                                 if (!reachabilityFrom(s["reachability"], r))
                                                     return "expected \"none\", \"carrier\" or \"local\"";
                                                 run.setReachability(r);
                                                 return "";
                                             }});

    ScenarioRunner::addExpectation("scene", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                 if (!e["scene"].is_string()) return "\"scene\" must be a scene name";
                                                 std::string want = e["scene"].get<std::string>();
                                                 const std::string& seen = run.world().activeSceneName();
                                                 // The names must be equal in full, including case; a
                                                 // part of the name doesn't match.
                                                 return seen == want ? ""
                                                                     : "expected scene \"" + want + "\", saw \"" + seen + "\"";
                                             }});
    ScenarioRunner::addExpectation("quitRequested", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                         if (!e["quitRequested"].is_boolean())
                                                             return "\"quitRequested\" must be true or false";
                                                         // Both values are useful: true demands that the game
                                                         // has asked to quit, false that it has not.
                                                         bool want = e["quitRequested"].get<bool>();
                                                         bool seen = run.context().app.quitRequested();
                                                         // The explicit std::string makes the joining work,
                                                         // since two plain character pointers can't be added.
                                                         // With true wanted and no request made, the text is
                                                         // "expected a request to quit, saw none".
                                                         return seen == want
                                                                    ? ""
                                                                    : std::string("expected ") + (want ? "a" : "no") +
                                                                          " request to quit, saw " + (seen ? "one" : "none");
                                                     }});
    ScenarioRunner::addExpectation("openedLink", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                      if (!e["openedLink"].is_string()) return "\"openedLink\" must be a link";
                                                      std::string want = e["openedLink"].get<std::string>();
                                                      // Any opened link on the list will do, whatever its
                                                      // position. A match isn't used up, so a second
                                                      // expectation for the same link holds as well. The
                                                      // comparison uses the link as stored, not the form
                                                      // that shownLink gives for messages.
                                                      for (auto& l : run.context().app.openedLinks())
                                                          if (l == want) return "";
                                                      std::string seen = linkList(run);
                                                      return "expected the link \"" + want + "\" to be opened, saw" +
                                                             (seen.empty() ? " none" : seen);
                                                  }});
    // {"refusedLink": LINK, "why": "a control character in it"}: the game gave that link to the
    // system and it was refused (for a reason that starts with "why", when given).
    ScenarioRunner::addExpectation(
        "refusedLink", {{}, {"why"}, [](ScenarioRun& run, const json& e) -> std::string {
                            if (!e["refusedLink"].is_string()) return "\"refusedLink\" must be a link";
                            // Checked here because value() below would throw on a "why" that is
                            // not a text.
                            if (e.contains("why") && !e["why"].is_string()) return "\"why\" must be a text";
                            const std::string want = e["refusedLink"].get<std::string>();
                            const std::string why = e.value("why", "");
                            std::string seen;
                            for (const auto& r : run.context().app.refusedLinks()) {
                                // rfind with position 0 can match only at the start, so it is a
                                // prefix test: "a control" accepts "a control character in it",
                                // while "character" doesn't. Link and reason must fit the same
                                // entry.
                                if (r.link == want && r.why.rfind(why, 0) == 0) return "";
                                // Entries that don't fit are gathered with their reasons, so a
                                // failure shows whether the link was missing or was refused for
                                // another reason.
                                seen += " \"" + engine::Application::shownLink(r.link) + "\" (" + r.why + ")";
                            }
                            return "expected the link \"" + engine::Application::shownLink(want) + "\" to be refused" +
                                   (why.empty() ? "" : " (" + why + ")") + ", saw" + (seen.empty() ? " none refused" : seen);
                        }});
    ScenarioRunner::addExpectation("noOpenedLink", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                        // False is turned down instead of being read as
                                                        // "some link was opened"; "openedLink" covers that
                                                        // case and names the link.
                                                        if (!e["noOpenedLink"].is_boolean() || !e["noOpenedLink"].get<bool>())
                                                            return "\"noOpenedLink\" takes only true";
                                                        // Only opened links are listed here, so one that was
                                                        // refused doesn't make this expectation fail.
                                                        std::string seen = linkList(run);
                                                        return seen.empty() ? "" : "expected no link to be opened, saw" + seen;
                                                    }});
}

}  // namespace runtime
