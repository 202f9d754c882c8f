// Scenario steps and expectations of time: frames at the run's frame time (or another),
// seconds of play, the time scale, the audio pause and the audio volume.
#include <cmath>

#include "engine/audio.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

// Moves a scenario through time and sets or checks what affects it: the time scale and the audio.
// Time passes by calling the run's frame function a whole number of times, each at the run's
// current frame time, so no real clock is read here. The steps check their JSON before they change
// anything, and a refused value leaves the run as it was. The expectations read the live context
// and compare, with a small margin for the numbers and exactly for the pause flag.
void addTimeScenarioSteps() {
    ScenarioRunner::addStep("frames", {{}, {"dt"}, [](ScenarioRun& run, const json& s) -> std::string {
                                           if (!s["frames"].is_number_integer() || s["frames"].get<int>() < 0)
                                               return "expected a count";
                                           // Read before any change, because the step's own frame
                                           // time applies to its own frames only and is put back
                                           // after the loop.
                                           float saved = run.dt();
                                           if (s.contains("dt")) {
                                               // Tested as a float, the form it is used in: a
                                               // positive number too small for a float turns into 0
                                               // and is refused too. Returning here needs no
                                               // restoring, as the frame time is not yet changed.
                                               if (!s["dt"].is_number() || !(s["dt"].get<float>() > 0))
                                                   return "\"dt\" must be a positive number of seconds";
                                               run.setDt(s["dt"].get<float>());
                                           }
                                           // A count of 0 is accepted and runs no frame.
                                           for (int i = 0, n = s["frames"].get<int>(); i < n; ++i) run.frame();
                                           run.setDt(saved);
                                           return "";
                                       }});
    ScenarioRunner::addStep("seconds", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                            if (!s["seconds"].is_number() || s["seconds"].get<double>() < 0)
                                                return "expected a number of seconds";
                                            // Rounds up, so at least the asked time is played: 0.6
                                            // s at a frame time of 0.25 gives 2.4, hence 3 frames.
                                            // The small subtraction keeps rounding noise from
                                            // adding a frame: with the float nearest 0.02, 0.1 s
                                            // divides to about 5.0000001, which would round up to
                                            // 6 without it and gives 5 with it. Zero seconds gives
                                            // no frames.
                                            int n = static_cast<int>(std::ceil(s["seconds"].get<double>() / run.dt() - 1e-6));
                                            for (int i = 0; i < n; ++i) run.frame();
                                            return "";
                                        }});
    ScenarioRunner::addStep("timeScale", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                              // Zero is allowed, a negative scale is not.
                                              if (!s["timeScale"].is_number() || s["timeScale"].get<float>() < 0)
                                                  return "expected a number from 0";
                                              run.context().time.setTimeScale(s["timeScale"].get<float>());
                                              return "";
                                          }});
    ScenarioRunner::addStep("audioPause", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                               if (!s["audioPause"].is_boolean()) return "expected true or false";
                                               run.context().audio->setPaused(s["audioPause"].get<bool>());
                                               return "";
                                           }});

    ScenarioRunner::addExpectation("timeScale", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                     if (!e["timeScale"].is_number()) return "\"timeScale\" must be a number";
                                                     float want = e["timeScale"].get<float>();
                                                     float seen = run.context().time.timeScale();
                                                     // The margin absorbs float rounding: with 0.5
                                                     // expected, 0.50005 passes and 0.5002 fails.
                                                     return std::abs(seen - want) < 1e-4f
                                                                ? ""
                                                                : "expected time scale " + formatNumber(want) + ", saw " +
                                                                      formatNumber(seen);
                                                 }});
    ScenarioRunner::addExpectation(
        "volume", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                       // The range is checked on the expected value, so a volume written as a
                       // percentage, such as 80, is reported as a mistake in the scenario and not
                       // as a mismatch.
                       if (!e["volume"].is_number() || e["volume"].get<double>() < 0 || e["volume"].get<double>() > 1)
                           return "\"volume\" must be a number from 0 to 1";
                       float want = e["volume"].get<float>();
                       float seen = run.context().audio->volume();
                       return std::abs(seen - want) < 1e-4f
                                  ? ""
                                  : "expected the audio volume " + formatNumber(want) + ", saw " + formatNumber(seen);
                   }});
    ScenarioRunner::addExpectation("audioPaused", {{}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                       if (!e["audioPaused"].is_boolean())
                                                           return "\"audioPaused\" must be true or false";
                                                       bool want = e["audioPaused"].get<bool>();
                                                       bool seen = run.context().audio->paused();
                                                       // The message starts from a std::string because two
                                                       // plain literals cannot be joined with +. The flag
                                                       // is turned into words so that the text reads
                                                       // "expected audio paused, saw playing".
                                                       return seen == want ? ""
                                                                           : std::string("expected audio ") +
                                                                                 (want ? "paused" : "playing") + ", saw " +
                                                                                 (seen ? "paused" : "playing");
                                                   }});
}

}  // namespace runtime
