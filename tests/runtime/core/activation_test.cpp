// Showing, hiding and destroying objects and components.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/world.h"
#include "tests/runtime/core/probe.h"

namespace {

using Lines = std::vector<std::string>;

// Checks what leaves play, and when, as objects are hidden, components disabled and either
// destroyed. A test loads a small JSON scene of Probe components, runs a frame so that they have
// started, makes its change and then compares the log, the probes' counters or what lookups
// return. Where lines are compared, the log is cleared after the first frame, as the create,
// enable and start lines would otherwise be counted in. This parent with one child serves the
// tests of hiding.
constexpr const char* kFamily = R"({"objects":[
    {"name":"Parent","components":[{"type":"Probe","label":"Parent"}],
     "children":[{"name":"Child","components":[{"type":"Probe","label":"Child"}]}]}]})";

using Activation = EngineTest;

// An object's own flag and its effective state are separate: hiding the parent leaves the child's
// flag true, so showing the parent again is enough to bring the child back.
TEST_F(Activation, ChildOfAHiddenParentKeepsItsFlagButIsInactive) {
    load(kFamily);
    world.frame(kFrame);
    engine::SceneObject* parent = world.find("Parent");
    engine::SceneObject* child = world.find("Parent/Child");
    parent->setActive(false);
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(probe("Parent/Child").isActiveAndEnabled());
    EXPECT_EQ(world.findWithTag("Untagged"), nullptr);  // inactive objects are not found by tag
    EXPECT_EQ(world.find("Parent/Child"), child);       // but by path
    parent->setActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(Activation, TheFreeSetActiveShowsAndHidesAndSkipsAnUnsetObject) {
    load(kFamily);
    world.frame(kFrame);
    engine::SceneObject* parent = world.find("Parent");
    engine::setActive(nullptr, false);  // an unset scene reference: nothing happens
    engine::setActive(parent, false);
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_FALSE(world.find("Parent/Child")->activeInHierarchy());
    engine::setActive(parent, true);
    EXPECT_TRUE(world.find("Parent/Child")->activeInHierarchy());
}

// What an object or component gets while it is out of play.
struct OutOfPlayCase {
    const char* name;
    std::function<void(engine::World&)> hide, show;
    Lines hideLines, showLines;
    // Whether the child's sequence goes on ticking: hiding the object or its parent ends it for
    // good, disabling the component alone does not stop it.
    bool sequenceSurvives;
};

// Counts the frames in which it is resumed, without end. It writes through the pointer, so the int
// must outlive every frame that can resume the sequence.
engine::Sequence tick(int* ticks) {
    for (;;) {
        co_await engine::nextFrame();
        ++*ticks;
    }
}

class OutOfPlay : public EngineTest, public ::testing::WithParamInterface<OutOfPlayCase> {};

TEST_P(OutOfPlay, NoFrameStepsWhileOut) {
    const OutOfPlayCase& c = GetParam();
    load(kFamily);
    world.frame(kFrame);
    Probe& child = probe("Parent/Child");
    int ticks = 0;
    child.startSequence(tick(&ticks));
    frames(2);
    ctx.log.clear();
    c.hide(world);
    EXPECT_EQ(lines(), c.hideLines);
    // Taken after hiding, so the three frames that follow must add nothing to the two counters,
    // while a surviving sequence may already tick in them.
    int updates = child.updates, fixed = child.fixedSteps, ticksBefore = ticks;
    frames(3);
    EXPECT_EQ(child.updates, updates);
    EXPECT_EQ(child.fixedSteps, fixed);
    ctx.log.clear();
    c.show(world);
    EXPECT_EQ(lines(), c.showLines);
    frames(2);
    EXPECT_EQ(child.updates, updates + 2);
    // Covers the three frames out of play and the two after, so false also means that showing does
    // not restart the sequence.
    EXPECT_EQ(ticks > ticksBefore, c.sequenceSurvives);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OutOfPlay,
    ::testing::Values(OutOfPlayCase{"HideParent",
                                    [](engine::World& w) { w.find("Parent")->setActive(false); },
                                    [](engine::World& w) { w.find("Parent")->setActive(true); },
                                    {"Parent.disable", "Child.disable"},
                                    {"Parent.enable", "Child.enable"},
                                    false},
                      OutOfPlayCase{"HideSelf",
                                    [](engine::World& w) { w.find("Parent/Child")->setActive(false); },
                                    [](engine::World& w) { w.find("Parent/Child")->setActive(true); },
                                    {"Child.disable"},
                                    {"Child.enable"},
                                    false},
                      OutOfPlayCase{"DisableComponent",
                                    [](engine::World& w) { w.find("Parent/Child")->getComponent<Probe>()->setEnabled(false); },
                                    [](engine::World& w) { w.find("Parent/Child")->getComponent<Probe>()->setEnabled(true); },
                                    {"Child.disable"},
                                    {"Child.enable"},
                                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activation, ImmediateDestroyDisablesAtOnceAndDestroysAtTheEndOfTheFrame) {
    load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","label":"A","logUpdates":true,"logLate":true}]},
        {"name":"B","components":[{"type":"Probe","label":"B","logLate":true}],
         "children":[{"name":"C","components":[{"type":"Probe","label":"C","logLate":true}]}]}]})");
    world.frame(kFrame);
    ctx.log.clear();
    // The probe has had one update by now, so the hook acts in the coming frame, its second.
    probe("A").onUpdate = [this](Probe& a) {
        if (a.updates != 2) return;
        world.destroy(world.find("B"));
        a.say("after destroy");
        EXPECT_TRUE(world.find("B") == nullptr);
    };
    world.frame(kFrame);
    // B and C log late steps too, yet only A.late appears, since both were disabled within A's
    // update. Their destroy lines follow it, parent before child.
    EXPECT_EQ(lines(), (Lines{"A.update", "B.disable", "C.disable", "A.after destroy", "A.late", "B.destroy", "C.destroy"}));
    EXPECT_EQ(world.objectCount(), 1u);
}

// Destroy with a delay: that many seconds of scaled time later, after the frame steps.
struct DelayedDestroyCase {
    const char* name;
    float timeScale;
    float delay;
    int destroyedInFrame;  // counted from the frame of the request; -1: never (within 50 frames)
};

class DelayedDestroy : public EngineTest, public ::testing::WithParamInterface<DelayedDestroyCase> {};

// At scale 1 each frame adds 0.1 s, so a 0.5 s delay ends in the fifth frame; at scale 0.5 it adds
// 0.05 s and takes ten. At scale 0 scaled time stands still and the destroy never comes due.
TEST_P(DelayedDestroy, TakesEffectAfterTheFrameStepsOfItsFrame) {
    const DelayedDestroyCase& c = GetParam();
    load(probeScene({"A", "B"}, R"("logUpdates":true)"));
    world.frame(0.1f);
    ctx.time.setTimeScale(c.timeScale);
    world.frame(0.1f);
    world.destroy(world.find("B"), c.delay);
    ctx.log.clear();
    int frame = 0, destroyedIn = -1;
    probe("A").onUpdate = [&](Probe&) { ++frame; };
    for (int i = 0; i < 50 && destroyedIn < 0; ++i) {
        world.frame(0.1f);
        if (!linesWith(ctx.log, "B.destroy").empty()) destroyedIn = frame;
    }
    EXPECT_EQ(destroyedIn, c.destroyedInFrame);
    if (destroyedIn > 0) {
        Lines all = lines();
        // The log is not cleared in the loop, so the last four lines are those of the final frame:
        // B still gets its update before it goes.
        Lines tail(all.end() - 4, all.end());
        EXPECT_EQ(tail, (Lines{"A.update", "B.update", "B.disable", "B.destroy"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedDestroy,
                         ::testing::Values(DelayedDestroyCase{"HalfSecond", 1, 0.5f, 5},
                                           DelayedDestroyCase{"HalfSpeed", 0.5f, 0.5f, 10},
                                           DelayedDestroyCase{"TimeScaleZero", 0, 0.5f, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activation, DestroyingAComponentLeavesItsObject) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    ctx.log.clear();
    world.destroy(&probe("A"));
    // Checked before the next frame runs: a component is out of reach as soon as destroy returns.
    EXPECT_EQ(world.find("A")->getComponent<Probe>(), nullptr);
    world.frame(kFrame);
    EXPECT_EQ(lines(), (Lines{"A.disable", "A.destroy"}));
    ASSERT_NE(world.find("A"), nullptr);
    EXPECT_TRUE(world.find("A")->components().empty());
}

}  // namespace
