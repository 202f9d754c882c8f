// Scenario steps and expectations of the simulated ad networks: what a network will serve,
// what the player does with the ad on screen, the event network's texts, and which ad (if
// any) is on screen.
#include <string>

#include "runtime/ads/simulated_ads.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// Lets a scenario drive and check the simulated ad networks through run.host().ads(). Steps and
// expectations are registered by name with a lambda that checks its JSON first, then calls the ads
// object and returns an empty string for success or a message for failure. A scenario normally
// sets what a network will serve, lets the game ask for an ad, checks what is on screen and then
// acts on it. This text of role names is shared by the error messages that refuse an unknown
// network.
const char* kRoles = "a network (location, engine, event, video, banner)";

// Words the ad that was actually seen, so that the failure messages of adOnScreen read alike
// whether no ad or a different one was wanted.
std::string describe(const engine::AdOnScreen& ad) {
    return std::string("the ") + engine::adRoleName(ad.role) + " network's ad at '" + ad.placement + "'";
}

}  // namespace

// In the braces after a name, the first list holds keys the lambda reads directly and the second
// those it asks for with contains(). The JSON is const, where operator[] needs the key to exist,
// so an optional key must be asked for first.
void addAdScenarioSteps() {
    ScenarioRunner::addStep("adFill", {{"unit", "fill"}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                           engine::AdRole role;
                                           // The type test comes first because get<std::string>()
                                           // throws on a value that isn't text. role is set by
                                           // adRoleNamed and is used only after it succeeds.
                                           if (!s["adFill"].is_string() || !adRoleNamed(s["adFill"].get<std::string>(), role))
                                               return std::string("expected \"adFill\": ") + kRoles;
                                           if (!s["unit"].is_string() || s["unit"].get<std::string>().empty())
                                               return "expected \"unit\": a location, placement or unit name, or \"*\" for all";
                                           AdFill fill;
                                           std::string e = readAdFill(s["fill"], fill);
                                           if (!e.empty()) return "\"fill\": " + e;
                                           // Reached once role, unit and fill have all been read,
                                           // so a step with a mistake in it leaves the network's
                                           // fill as it was. "*" is passed on as it stands.
                                           run.host().ads().setFill(role, s["unit"].get<std::string>(), fill);
                                           return "";
                                       }});
    ScenarioRunner::addStep("ad", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                       // A value that isn't text becomes an empty string, which
                                       // matches no action and ends in the same error as an
                                       // unknown word.
                                       const std::string what = s["ad"].is_string() ? s["ad"].get<std::string>() : "";
                                       SimulatedAds& ads = run.host().ads();
                                       bool done;
                                       if (what == "finish")
                                           done = ads.finishAd();
                                       else if (what == "close")
                                           done = ads.closeAd();
                                       else if (what == "skip")
                                           done = ads.skipAd();
                                       else if (what == "fail")
                                           done = ads.failAd();
                                       else
                                           return "expected \"ad\": \"finish\", \"close\", \"skip\" or \"fail\"";
                                       // The chosen call's false result becomes the step's
                                       // failure, so "skip" with nothing to act on gives "no ad on
                                       // screen to skip".
                                       return done ? "" : "no ad on screen to " + what;
                                   }});
    ScenarioRunner::addStep("eventText", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                              if (!s["eventText"].is_string())
                                                  return "expected \"eventText\": the event network's text";
                                              // The text goes on unchecked beyond being a string,
                                              // so an empty one is sent too.
                                              run.host().ads().sendEventText(s["eventText"].get<std::string>());
                                              return "";
                                          }});

    ScenarioRunner::addExpectation(
        "adOnScreen", {{}, {"placement"}, [](ScenarioRun& run, const json& e) -> std::string {
                           if (!e["adOnScreen"].is_string())
                               return std::string("expected \"adOnScreen\": ") + kRoles + " or \"none\"";
                           const std::string want = e["adOnScreen"].get<std::string>();
                           std::optional<engine::AdOnScreen> ad = run.host().ads().onScreen();
                           // "none" is settled before the role lookup, since it is not among the
                           // networks. It fails if an ad of any role is up, and a "placement"
                           // given beside it is not looked at.
                           if (want == "none") return ad ? "expected no ad on screen, saw " + describe(*ad) : "";
                           engine::AdRole role;
                           if (!adRoleNamed(want, role))
                               return std::string("expected \"adOnScreen\": ") + kRoles + " or \"none\"";
                           if (e.contains("placement") && !e["placement"].is_string()) return "\"placement\" must be a text";
                           // An absent and an empty "placement" mean the same: the ad may be at
                           // any placement, and only its role is compared.
                           const std::string placement = e.contains("placement") ? e["placement"].get<std::string>() : "";
                           if (ad && ad->role == role && (placement.empty() || ad->placement == placement)) return "";
                           // The placement is named only if the scenario asked for one: "video"
                           // with "level_end" gives "the video network's ad at 'level_end'", and
                           // without it "the video network's ad".
                           std::string wanted =
                               "the " + want + " network's ad" + (placement.empty() ? "" : " at '" + placement + "'");
                           return "expected " + wanted + " on screen, saw " + (ad ? describe(*ad) : "none");
                       }});
    // Compares the number of banners, not which ones they are. The names are joined just for the
    // failure message: expecting 1 while "home" and "shop" show gives "expected 1 banner(s) on
    // screen, saw 2 (home, shop)". With none showing, the brackets are left out.
    ScenarioRunner::addExpectation("bannersShown", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                        if (!e["bannersShown"].is_number_integer())
                                                            return "expected \"bannersShown\": a count";
                                                        auto shown = run.host().ads().bannersShown();
                                                        if (static_cast<int>(shown.size()) == e["bannersShown"].get<int>())
                                                            return "";
                                                        std::string list;
                                                        for (const auto& s : shown) list += (list.empty() ? "" : ", ") + s;
                                                        return "expected " + std::to_string(e["bannersShown"].get<int>()) +
                                                               " banner(s) on screen, saw " + std::to_string(shown.size()) +
                                                               (list.empty() ? "" : " (" + list + ")");
                                                    }});
}

}  // namespace runtime
