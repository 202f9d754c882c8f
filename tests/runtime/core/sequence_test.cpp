// Timed sequences (coroutines) and delayed calls by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/context.h"
#include "engine/world.h"
#include "tests/runtime/core/probe.h"

namespace {

using Lines = std::vector<std::string>;

// The strings are taken by value so that the suspended coroutine keeps its own copies. The callers
// pass temporaries, which are gone by the time the wait ends and the second line is said. The
// probe is only referred to, so it has to outlive the sequence.
engine::Sequence sayThenWait(Probe& p, std::string first, float seconds, std::string after) {
    p.say(first);
    co_await engine::seconds(seconds);
    p.say(after);
}

// Waits before it speaks, so starting it logs nothing and the number of ticks equals the number of
// frames run since the start. It has no end of its own and runs until something stops it.
engine::Sequence tickEveryFrame(Probe& p) {
    for (;;) {
        co_await engine::nextFrame();
        p.say("tick");
    }
}

using Sequences = EngineTest;

TEST_F(Sequences, StartRunsTheBodyUpToItsFirstWait) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    ctx.log.clear();
    Probe& a = probe("A");
    a.say("A");
    a.startSequence(sayThenWait(a, "B", 1, "C"));
    a.say("D");
    // "A.B" between the other two shows that startSequence runs the body inside the call, not in
    // the next frame. "C" is missing because no frame runs after the start.
    EXPECT_EQ(lines(), (Lines{"A.A", "A.B", "A.D"}));
}

// Started between frames (a scenario's button press), a wait belongs to the frame just run.
TEST_F(Sequences, WaitStartedBetweenFramesMayEndInTheNextFrame) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    Probe& a = probe("A");
    a.startSequence(tickEveryFrame(a));
    // The wait is exactly one frame long, so it can end in the next frame only if it is counted
    // from the frame already run.
    a.startSequence(sayThenWait(a, "wait", kFrame, "waited"));
    world.frame(kFrame);
    EXPECT_EQ(linesWith(ctx.log, "A.tick").size(), 1u);
    EXPECT_EQ(linesWith(ctx.log, "A.waited").size(), 1u);
}

TEST_F(Sequences, StartOnAHiddenObjectOnlyLogsAnError) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    world.find("A")->setActive(false);
    // Hiding makes the probe log a line of its own, so the log is cleared after it to leave only
    // what the start logs.
    ctx.log.clear();
    Probe& a = probe("A");
    EXPECT_FALSE(a.startSequence(sayThenWait(a, "B", 0, "C")));
    frames(5);
    // A single line also means that "B" was not said: calling the coroutine function runs none of
    // its body, and the refused start doesn't either. It is an ASSERT because the first line is
    // read next.
    ASSERT_EQ(ctx.log.lines().size(), 1u);
    EXPECT_EQ(ctx.log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines()[0].find("'A' is inactive"), std::string::npos);
    EXPECT_EQ(world.liveSequenceCount(), 0u);
}

// What stops a running sequence for good, and what does not.
struct StopCase {
    const char* name;
    std::function<void(engine::World&, Probe&)> act;
    bool keepsRunning;
};

class SequenceStops : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

// Two ticks come before the action. Three more frames then bring the count to 5 if the sequence
// survived, or leave it at 2.
TEST_P(SequenceStops, OnlyHidingOrDestroyingTheObjectStopsIt) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    Probe& a = probe("A");
    a.startSequence(tickEveryFrame(a));
    frames(2);
    ASSERT_EQ(linesWith(ctx.log, "A.tick").size(), 2u);
    GetParam().act(world, a);
    frames(3);
    // The action may have destroyed the probe, so the count is taken from the context's log and
    // the probe is not touched again.
    EXPECT_EQ(linesWith(ctx.log, "A.tick").size(), GetParam().keepsRunning ? 5u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SequenceStops,
    ::testing::Values(StopCase{"HideObject", [](engine::World&, Probe& p) { p.sceneObject().setActive(false); }, false},
                      StopCase{"HideThenShow",
                               [](engine::World&, Probe& p) {
                                   // No frame runs between hiding and showing, so the hiding
                                   // itself has to stop the sequence. A check made once per frame
                                   // would find the object active and let it go on.
                                   p.sceneObject().setActive(false);
                                   p.sceneObject().setActive(true);
                               },
                               false},
                      StopCase{"HideParent",
                               [](engine::World& w, Probe& p) {
                                   // The object's own active flag is not changed here; it is
                                   // hidden only through its new parent, and that has to stop the
                                   // sequence just the same.
                                   auto* parent = w.createObject("Parent");
                                   p.sceneObject().setParent(parent);
                                   parent->setActive(false);
                                   parent->setActive(true);
                               },
                               false},
                      StopCase{"DestroyObject", [](engine::World& w, Probe& p) { w.destroy(&p.sceneObject()); }, false},
                      StopCase{"DestroyComponent", [](engine::World& w, Probe& p) { w.destroy(&p); }, false},
                      StopCase{"StopAll", [](engine::World&, Probe& p) { p.stopAllSequences(); }, false},
                      StopCase{"DisableComponent", [](engine::World&, Probe& p) { p.setEnabled(false); }, true},
                      StopCase{"Reparent", [](engine::World& w, Probe& p) { p.sceneObject().setParent(w.createObject("Other")); },
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// Waits count scaled game time from the frame that started them.
struct WaitCase {
    const char* name;
    float timeScale;
    float frameSeconds;
    float wait;       // scaled seconds; negative: a real-time wait of -wait
    int endsInFrame;  // counted from the frame that started it; -1: never (within 200 frames)
};

// Writes its result only when the wait is over, so a caller that starts with -1 can tell a wait
// that never ended. A wait of 0 takes the scaled branch, which is why it doesn't end at time scale
// 0.
engine::Sequence waitThenMark(float wait, int* endedAt, engine::Time& time) {
    if (wait >= 0)
        co_await engine::seconds(wait);
    else
        co_await engine::realSeconds(-wait);
    *endedAt = static_cast<int>(time.frameCount());
}

class Waits : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, EndInTheFirstFrameAfterTheirTimeHasPassed) {
    const WaitCase& c = GetParam();
    load(probeScene({"A"}));
    ctx.time.setTimeScale(c.timeScale);
    world.frame(c.frameSeconds);
    int endedAt = -1, startedAt = -1;
    probe("A").onUpdate = [&](Probe& a) {
        // The count already includes the current update, so the sequence starts once, in the first
        // of the 200 frames below, and from inside a frame rather than between two.
        if (a.updates != 2) return;
        startedAt = static_cast<int>(ctx.time.frameCount());
        a.startSequence(waitThenMark(c.wait, &endedAt, ctx.time));
    };
    frames(200, c.frameSeconds);
    // Without the check, a wait that never ended would give -1 minus the start frame instead of
    // the -1 the case table uses.
    EXPECT_EQ(endedAt < 0 ? -1 : endedAt - startedAt, c.endsInFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Waits,
    ::testing::Values(WaitCase{"ZeroWaitEndsNextFrame", 1, 0.1f, 0, 1}, WaitCase{"ShortWaitEndsNextFrame", 1, 0.1f, 0.05f, 1},
                      WaitCase{"ExactMultiple", 1, 0.1f, 0.3f, 3}, WaitCase{"OneSecondAt60", 1, 1.0f / 60, 1, 60},
                      WaitCase{"HalfSpeedTakesTwoRealSeconds", 0.5f, 0.1f, 1, 20},
                      WaitCase{"NeverAtTimeScaleZero", 0, 0.1f, 1, -1}, WaitCase{"ZeroWaitNeverAtTimeScaleZero", 0, 0.1f, 0, -1},
                      WaitCase{"RealTimeWaitIgnoresTimeScale", 0, 0.1f, -1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// A sequence that awaits another runs it as its step.
engine::Sequence step(Probe& p, std::string name, int frames) {
    p.say(name + " begins");
    // With 0 frames the loop is skipped and the step ends without ever suspending, so its parent
    // goes on within the same call.
    for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
    p.say(name + " ends");
}

engine::Sequence nestedStep(Probe& p) {
    p.say("outer begins");
    co_await step(p, "inner", 1);
    p.say("outer ends");
}

// Throws only after a wait, so the exception comes up during a frame and not in the start call.
// The parent doesn't catch it, so "parent ends" is never said and the failure is logged instead.
engine::Sequence failingStep() {
    co_await engine::nextFrame();
    throw std::runtime_error("broken step");
}

engine::Sequence parent(Probe& p, int kind) {
    p.say("parent begins");
    switch (kind) {
        case 0: co_await step(p, "child", 2); break;
        case 1: co_await step(p, "child", 0); break;  // ends without waiting
        case 2: co_await nestedStep(p); break;
        case 3: co_await failingStep(); break;
    }
    p.say("parent ends");
}

TEST_F(Sequences, AwaitedSequencesRunAsSteps) {
    struct Case {
        int kind;
        std::vector<Lines> perFrame;  // the lines of the start call, then of each frame
    };
    // In kind 0 the child waits twice: frame 1 is silent, and in frame 2 child and parent both
    // end, as a parent resumes in the frame its step ends. Kind 2 does the same through three
    // levels. The empty last entry checks that nothing follows.
    std::vector<Case> cases{
        {0, {{"parent begins", "child begins"}, {}, {"child ends", "parent ends"}, {}}},
        {1, {{"parent begins", "child begins", "child ends", "parent ends"}, {}}},
        {2, {{"parent begins", "outer begins", "inner begins"}, {"inner ends", "outer ends", "parent ends"}, {}}},
        {3, {{"parent begins"}, {"Probe: sequence failed: broken step"}, {}}},
    };
    load(probeScene({"A"}));
    world.frame(kFrame);
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ctx.log.clear();
        Probe& a = probe("A");
        a.startSequence(parent(a, c.kind));
        for (size_t f = 0; f < c.perFrame.size(); ++f) {
            // Entry 0 holds the lines of the start call itself, so no frame is run for it.
            if (f > 0) world.frame(kFrame);
            Lines got;
            // Drops the probe's "A." prefix; the engine's failure line has none and is compared
            // whole.
            for (auto& l : lines()) got.push_back(l.rfind("A.", 0) == 0 ? l.substr(2) : l);
            EXPECT_EQ(got, c.perFrame[f]) << "frame " << f;
            ctx.log.clear();
        }
        EXPECT_EQ(world.liveSequenceCount(), 0u);
    }
}

// Logs when the frame that holds it goes.
struct Farewell {
    Probe& p;
    std::string name;
    ~Farewell() { p.say(name + " gone"); }
};

engine::Sequence heldStep(Probe& p, const std::string& parentName) {
    Farewell f{p, "step of " + parentName};
    for (;;) co_await engine::nextFrame();
}

engine::Sequence holdingParent(Probe& p) {
    std::string name = "parent";  // the step refers to it until its own end
    // Declared after the name and before the step is awaited, so on the way out the step goes
    // first, then this, then the name that the step refers to.
    Farewell f{p, name};
    co_await heldStep(p, name);
}

TEST_F(Sequences, StoppingTheParentStopsItsStepInnermostFirst) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    Probe& a = probe("A");
    engine::SequenceId id = a.startSequence(holdingParent(a));
    // Lets the sequence go through a frame, so that it is stopped while suspended inside its step.
    world.frame(kFrame);
    ctx.log.clear();
    a.stopSequence(id);
    frames(3);
    EXPECT_EQ(lines(), (Lines{"A.step of parent gone", "A.parent gone"}));
    EXPECT_EQ(world.liveSequenceCount(), 0u);
}

// Delayed calls by name: scaled time, hidden objects, destroy and cancel.
TEST(DelayedCalls, FireInTheFirstFrameTheyAreDueUnlessCancelled) {
    using Timed = std::vector<std::pair<std::string, int>>;  // a line and its frame after the scheduling
    struct Case {
        const char* name;
        float timeScale;
        std::function<void(engine::World&, Probe&)> after;  // right after the scheduling
        Timed lines;
    };
    // Unlike a sequence, a delayed call survives the hiding of its object. Cancelling by name
    // drops both pending Pings and leaves the Ding.
    const Case cases[] = {
        {"Plain", 1, [](engine::World&, Probe&) {}, {{"A.Ping", 5}, {"A.Ding", 7}, {"A.Ping", 10}}},
        {"TimeScaleZero", 0, [](engine::World&, Probe&) {}, {}},
        {"Hidden",
         1,
         [](engine::World&, Probe& p) { p.sceneObject().setActive(false); },
         {{"A.disable", 0}, {"A.Ping", 5}, {"A.Ding", 7}, {"A.Ping", 10}}},
        {"CancelByName", 1, [](engine::World&, Probe& p) { p.cancelInvoke("Ping"); }, {{"A.Ding", 7}}},
        {"CancelAll", 1, [](engine::World&, Probe& p) { p.cancelInvoke(); }, {}},
        {"DestroyObject",
         1,
         [](engine::World& w, Probe& p) { w.destroy(&p.sceneObject()); },
         {{"A.disable", 0}, {"A.destroy", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own context and world, so no time, scale or pending call carries
        // over. The context is declared first because the world refers to it and must go before
        // it.
        engine::Context ctx;
        runtime::WorldCore world(ctx);
        ASSERT_TRUE(world.loadSceneTextNow("Test", probeScene({"A"})));
        world.frame(0.1f);
        ctx.time.setTimeScale(c.timeScale);
        Probe& a = *world.find("A")->getComponent<Probe>();
        a.invoke("Ping", 0.5f);  // due 0.5, 0.7 and 1.0 s later: frames 5, 7 and 10 of 0.1 s
        a.invoke("Ding", 0.7f);
        a.invoke("Ping", 1.0f);
        EXPECT_TRUE(a.isInvoking("Ping"));
        // Cleared before the action, not after, so that lines the action logs at once, such as
        // "A.disable", are kept and count as frame 0.
        ctx.log.clear();
        c.after(world, a);
        Timed got;
        for (auto& l : ctx.log.lines()) got.emplace_back(l.text, 0);
        // Runs two frames past the last due call, in frame 10, to catch one that comes late or
        // twice.
        for (int frame = 1; frame <= 12; ++frame) {
            size_t before = ctx.log.lines().size();
            world.frame(0.1f);
            for (size_t i = before; i < ctx.log.lines().size(); ++i) got.emplace_back(ctx.log.lines()[i].text, frame);
        }
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(Sequences, DelayedCallOfAnUnknownOperationLogsAnError) {
    load(probeScene({"A"}));
    world.frame(kFrame);
    probe("A").invoke("Nope", 0);
    world.frame(kFrame);
    // The log is not cleared between the call and the frame, so exactly one error is allowed over
    // both.
    EXPECT_EQ(linesWith(ctx.log, "Probe.Nope couldn't be called").size(), 1u);
}

}  // namespace
