// A component that logs its lifecycle calls, for the engine rule tests.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"

// Each call becomes one log line, "label.call", so tests read the order of calls from the log.
class Probe : public engine::Component {
public:
    std::string label = "P";
    void awake() override { say("create"); }
    void onEnable() override { say("enable"); }
    void start() override { say("start"); }
    void update() override {
        if (logUpdates) say("update");
    }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
    void Ping() { say("Ping"); }
    // to_string prints a float with six decimals: Pong(3, 0.5f, "x") logs "P.Pong 3 0.500000 x".
    void Pong(int n, float f, std::string s) { say("Pong " + std::to_string(n) + " " + std::to_string(f) + " " + s); }
    // Off by default, so frames add no lines unless a test asks for them.
    bool logUpdates = false;

    void say(const std::string& what) { log().info(label + "." + what); }
};
