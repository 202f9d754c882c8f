// A component that logs its lifecycle calls, for the engine rule tests, and the world
// fixture those tests share.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "runtime/core/world_core.h"

class Probe : public engine::Component {
public:
    // Scene fields.
    std::string label = "P";
    bool logUpdates = false;  // log each frame step
    bool logFixed = false;    // log each fixed step
    bool logLate = false;     // log each late step
    int number = 0;
    float speed = 0;
    engine::Vec3 offset{0, 0, 0};
    engine::Quat turn{1, 0, 0, 0};
    engine::SceneObject* target = nullptr;
    Probe* buddy = nullptr;
    std::vector<int> numbers;
    std::vector<engine::SceneObject*> targets;

    // What the tests read back.
    int updates = 0;
    int fixedSteps = 0;
    std::vector<float> fixedDeltas;  // the frame time read inside each fixed step

    // Hooks the tests set to act inside a call of the frame.
    std::function<void(Probe&)> onStart, onUpdate, onLate;

    void awake() override { say("create"); }
    void onEnable() override { say("enable"); }
    void start() override {
        say("start");
        if (onStart) onStart(*this);
    }
    void update() override {
        ++updates;
        if (logUpdates) say("update");
        if (onUpdate) onUpdate(*this);
    }
    void fixedUpdate() override {
        ++fixedSteps;
        fixedDeltas.push_back(time().deltaTime());
        if (logFixed) say("fixed");
    }
    void lateUpdate() override {
        if (logLate) say("late");
        if (onLate) onLate(*this);
    }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
    void onApplicationFocus(bool focused) override { say(focused ? "focus" : "blur"); }

    // Operations called by name.
    void Ping() { say("Ping"); }
    void Ding() { say("Ding"); }
    void Pong(int n, float f, std::string s) { say("Pong " + std::to_string(n) + " " + std::to_string(f) + " " + s); }

    void say(const std::string& what) { log().info(label + "." + what); }
};

// The log's lines as text.
std::vector<std::string> texts(const engine::Log& log);
// The lines that contain `fragment`.
std::vector<std::string> linesWith(const engine::Log& log, const std::string& fragment);

// A real world with its context; scenes come from JSON text.
struct EngineTest : ::testing::Test {
    engine::Context ctx;
    runtime::WorldCore world{ctx};
    static constexpr float kFrame = 0.02f;

    void load(const std::string& json) { ASSERT_TRUE(world.loadSceneTextNow("Test", json)) << world.lastLoadError(); }
    // The first Probe on the object at `path`.
    Probe& probe(const std::string& path) {
        engine::SceneObject* o = world.find(path);
        if (!o || !o->getComponent<Probe>()) throw std::runtime_error("no probe at '" + path + "'");
        return *o->getComponent<Probe>();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    std::vector<std::string> lines() const { return texts(ctx.log); }
};

// A scene of probes: each name becomes a root object with one Probe labelled after it.
std::string probeScene(const std::vector<std::string>& names, const std::string& probeFields = "");
