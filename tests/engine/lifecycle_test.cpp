// Frame order and lifecycle of scene loads, activation and copies.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/world.h"
#include "tests/engine/probe.h"

namespace {

// Copies out just the message texts, so that a test can compare a whole sequence of calls, order
// included, with one vector.
std::vector<std::string> texts(const engine::Log& log) {
    std::vector<std::string> out;
    for (auto& l : log.lines()) out.push_back(l.text);
    return out;
}

// Gives each test its own world and log. `ctx` must be declared before `world`, which is
// constructed from it and is destroyed first.
struct WorldFixture : ::testing::Test {
    engine::Context ctx;
    engine::World world{ctx};
    void load(const std::string& json) { ASSERT_TRUE(world.loadSceneTextNow("Test", json)) << world.lastLoadError(); }
};

TEST_F(WorldFixture, SceneLoadCreatesAndEnablesThenStartsBeforeFrameSteps) {
    load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","label":"A","logUpdates":true}]},
        {"name":"B","components":[{"type":"Probe","label":"B","logUpdates":true}]}]})");
    world.frame(0.02f);
    // Create and enable run object by object, but no start comes until both objects are enabled,
    // and no update until both have started.
    std::vector<std::string> want{"A.create", "A.enable", "B.create", "B.enable", "A.start", "B.start", "A.update", "B.update"};
    EXPECT_EQ(texts(ctx.log), want);
}

TEST_F(WorldFixture, InactiveObjectIsCreatedWhenFirstActivated) {
    load(R"({"objects":[{"name":"A","active":false,"components":[{"type":"Probe","label":"A"}]}]})");
    for (int i = 0; i < 10; ++i) world.frame(0.02f);
    EXPECT_TRUE(ctx.log.lines().empty());
    world.find("A")->setActive(true);
    // Both calls are logged inside setActive() itself; only start waits for the next frame.
    std::vector<std::string> want{"A.create", "A.enable"};
    EXPECT_EQ(texts(ctx.log), want);
    world.frame(0.02f);
    EXPECT_EQ(texts(ctx.log).back(), "A.start");
}

TEST_F(WorldFixture, DelayedCallByNameFiresOnHiddenObjectAndNotAfterDestroy) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Probe","label":"A"}]},
                        {"name":"B","components":[{"type":"Probe","label":"B"}]}]})");
    world.frame(0.02f);
    // Drops the lines from loading and starting, so the list below begins with the hide.
    ctx.log.clear();
    auto* a = world.find("A")->getComponent<Probe>();
    auto* b = world.find("B")->getComponent<Probe>();
    a->invoke("Ping", 1.0f);
    b->invoke("Ping", 1.0f);
    world.find("A")->setActive(false);
    world.destroy(world.find("B"));
    // Sixty steps of 1/60 s cover the 1 s delay. A's call arrives although A is hidden, while B's
    // is dropped with B.
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
    std::vector<std::string> want{"A.disable", "B.disable", "B.destroy", "A.Ping"};
    EXPECT_EQ(texts(ctx.log), want);
}

}  // namespace
