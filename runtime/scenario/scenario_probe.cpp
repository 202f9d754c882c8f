// ScenarioProbe: a component for scenario runs only (it is registered by the scenario
// runner, never by the game) that writes each call the engine makes on it to the log, as
// "LABEL.create", "LABEL.enable", "LABEL.start", "LABEL.frame", "LABEL.disable" and
// "LABEL.destroy", so that a scenario can check the order of the lifecycle calls.
#include <string>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "runtime/scenario/scenario_runner.h"

namespace {

class ScenarioProbe : public engine::Component {
public:
    std::string label = "Probe";
    bool logFrames = true;  // one line per frame step
    int frames = 0;         // frame steps so far

    void awake() override { say("create"); }
    void onEnable() override { say("enable"); }
    void start() override { say("start"); }
    void update() override {
        ++frames;
        if (logFrames) say("frame");
    }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
    void Ping() { say("Ping"); }

private:
    void say(const char* what) { log().info(label + "." + what); }
};

}  // namespace

VORMEL_REGISTER(ScenarioProbe) {
    type.field("label", &ScenarioProbe::label);
    type.field("logFrames", &ScenarioProbe::logFrames);
    type.state("frames", &ScenarioProbe::frames);
    type.method("Ping", &ScenarioProbe::Ping);
}

namespace runtime {

// Calling this links the registration above into the scenario runner.
void addScenarioProbe() {}

}  // namespace runtime
