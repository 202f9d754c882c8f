// Frame order and lifecycle: scene loads, activation, copies made mid-frame, fixed
// steps, the phases of a frame, scene load requests and the services a component reaches.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <cmath>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/context.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "tests/runtime/core/probe.h"
#include "tests/support/host_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The coroutine keeps a reference to the probe while it is suspended, so the probe must still
// exist when the sequence resumes. The line it logs shows where in the following frame sequences
// run.
engine::Sequence logAfterNextFrame(Probe& p) {
    co_await engine::nextFrame();
    p.say("resume");
}

// A subsystem that logs its calls, each line prefixed by `name` when it has one.
struct LoggingSystem : runtime::FrameSystem {
    engine::Log& log;
    std::string name;
    explicit LoggingSystem(engine::Log& l, std::string n = "") : log(l), name(std::move(n)) {}
    void say(const char* what) { log.info(name.empty() ? what : name + "." + what); }
    void beginFrame() override { say("input"); }
    void fixedStep(float) override { say("physics"); }
    void frameStep() override { say("systems"); }
    void endOfFrame() override { say("draw"); }
    void sceneUnloading() override {
        if (!name.empty()) say("unloading");
    }
    void sceneLoaded() override {
        if (!name.empty()) say("loaded");
    }
};

// The stage names of the frame's order as runtime/core/world_core.h writes it, one a
// numbered comment line ("//   4. fixed     ...").
std::vector<std::string> writtenFrameOrder() {
    std::ifstream header(std::filesystem::path(runtime::findContentDir(nullptr)).parent_path() / "runtime/core/world_core.h");
    std::vector<std::string> stages;
    std::string line;
    while (std::getline(header, line)) {
        std::istringstream in(line);
        std::string slashes, number, stage;
        if (in >> slashes >> number >> stage && slashes == "//" && number.size() > 1 && number.back() == '.' &&
            std::isdigit(static_cast<unsigned char>(number[0])))
            stages.push_back(stage);
    }
    return stages;
}

using Lifecycle = EngineTest;

// Creation and enabling go object by object while the scene loads. Starts wait for the first frame
// and then run for both objects before the first update, so A's update can count on B having
// started.
TEST_F(Lifecycle, SceneLoadCreatesAndEnablesThenStartsBeforeFrameSteps) {
    load(probeScene({"A", "B"}, R"("logUpdates":true)"));
    world.frame(kFrame);
    Lines want{"A.create", "A.enable", "B.create", "B.enable", "A.start", "B.start", "A.update", "B.update"};
    EXPECT_EQ(lines(), want);
}

// An object loaded inactive gets no lifecycle call, not even create, however many frames pass.
// Activating it runs create and enable inside setActive itself, while start still waits for the
// next frame.
TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    load(R"({"objects":[{"name":"A","active":false,"components":[{"type":"Probe","label":"A"}]}]})");
    frames(10);
    EXPECT_TRUE(ctx.log.lines().empty());
    world.find("A")->setActive(true);
    EXPECT_EQ(lines(), (Lines{"A.create", "A.enable"}));
    world.frame(kFrame);
    // The last line is the start because logUpdates is off here, so the update that follows it
    // leaves no trace.
    EXPECT_EQ(lines().back(), "A.start");
}

// Hiding an object leaves its pending delayed calls running, while destroying it drops them. Both
// probes ask for Ping after one second, and only A, hidden but alive, logs it.
TEST_F(Lifecycle, DelayedCallByNameFiresOnHiddenObjectAndNotAfterDestroy) {
    load(probeScene({"A", "B"}));
    world.frame(kFrame);
    ctx.log.clear();
    probe("A").invoke("Ping", 1.0f);
    probe("B").invoke("Ping", 1.0f);
    world.find("A")->setActive(false);
    world.destroy(world.find("B"));
    // Sixty frames of 1/60 s make up the one-second delay, so A's call comes due within this run
    // and ends the list.
    frames(60, 1.0f / 60);
    EXPECT_EQ(lines(), (Lines{"A.disable", "B.disable", "B.destroy", "A.Ping"}));
}

// Every phase of a frame, in order, with a destroy due and a delayed call due.
TEST_F(Lifecycle, FramePhasesRunInOrder) {
    LoggingSystem system(ctx.log);
    world.addSystem(&system, runtime::FramePhase::Physics);
    load(probeScene({"A", "B"}, R"("logUpdates":true,"logFixed":true,"logLate":true)"));
    probe("B").logFixed = probe("B").logLate = false;
    probe("A").onStart = [this](Probe& a) {
        a.startSequence(logAfterNextFrame(a));
        a.invoke("Ping", 0);
        world.destroy(world.find("B"), kFrame);
    };
    world.frame(kFrame);
    Lines frame0{"A.create", "A.enable", "B.create", "B.enable", "input",   "A.start", "B.start",
                 "A.fixed",  "physics",  "A.update", "B.update", "systems", "A.late",  "draw"};
    EXPECT_EQ(lines(), frame0);
    ctx.log.clear();
    world.frame(kFrame);
    Lines frame1{"input",  "A.fixed", "physics", "A.update",  "B.update",  "A.resume",
                 "A.Ping", "systems", "A.late",  "B.disable", "B.destroy", "draw"};
    EXPECT_EQ(lines(), frame1);
    world.removeSystem(&system);
}

// The frame's order as the world's header writes it is the order the frame runs: a
// requested load, then every stage with a component, a sequence, a delayed call, a
// destroy and a system in it; two systems added in reverse order run in phase order.
TEST_F(Lifecycle, TheWrittenFrameOrderIsTheOrderTheFrameRuns) {
    const Lines written = writtenFrameOrder();
    ASSERT_EQ(written,
              (Lines{"load", "begin", "starts", "fixed", "update", "starts", "sequences", "systems", "late", "destroys", "end"}))
        << "runtime/core/world_core.h: the numbered frame order";
    LoggingSystem drawing(ctx.log, "late"), input(ctx.log, "early");
    world.addSystem(&drawing, runtime::FramePhase::Drawing);
    world.addSystem(&input, runtime::FramePhase::Input);
    world.loadSceneFromText("Test", probeScene({"A", "B"}, R"("logUpdates":true,"logFixed":true,"logLate":true)"));
    world.frame(kFrame);  // the load and the start calls
    probe("B").logFixed = probe("B").logLate = false;
    probe("A").startSequence(logAfterNextFrame(probe("A")));
    probe("A").invoke("Ping", 0);
    world.destroy(world.find("B"), kFrame);
    world.frame(kFrame);  // the sequence, the delayed call and the destroy
    // Each line's stage, in the words of the header.
    auto stageOf = [](const std::string& line) -> std::string {
        static const std::vector<std::pair<std::string, std::string>> stages = {
            {"unloading", "load"}, {"loaded", "load"},       {".create", "load"},      {".enable", "load"},
            {"input", "begin"},    {".start", "starts"},     {"physics", "fixed"},     {".fixed", "fixed"},
            {".update", "update"}, {".resume", "sequences"}, {".Ping", "sequences"},   {"systems", "systems"},
            {".late", "late"},     {".disable", "destroys"}, {".destroy", "destroys"}, {"draw", "end"}};
        for (const auto& [ending, stage] : stages)
            if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
                return stage;
        return "? " + line;
    };
    Lines ran;
    for (const std::string& line : lines())
        if (ran.empty() || ran.back() != stageOf(line)) ran.push_back(stageOf(line));
    // The written order, less the stages with nothing in them in that frame.
    EXPECT_EQ(ran, (Lines{"load", "begin", "starts", "fixed", "update", "systems", "late", "end",  // frame 0
                          "begin", "fixed", "update", "sequences", "systems", "late", "destroys", "end"}));
    // Within each system call, the input's phase runs first although it was added last.
    Lines early;
    for (const std::string& line : lines())
        if (line.rfind("early.", 0) == 0 || line.rfind("late.", 0) == 0) early.push_back(line);
    const Lines oneFrame{"early.input",   "late.input",   "early.physics", "late.physics",
                         "early.systems", "late.systems", "early.draw",    "late.draw"};
    Lines want{"early.unloading", "late.unloading", "early.loaded", "late.loaded"};
    for (int frame = 0; frame < 2; ++frame) want.insert(want.end(), oneFrame.begin(), oneFrame.end());
    EXPECT_EQ(early, want);
    world.removeSystem(&drawing);
    world.removeSystem(&input);
}

// Focus changes of the window reach every live component, in creation order; a hidden
// or disabled one hears nothing.
TEST_F(Lifecycle, FocusChangesReachEveryLiveComponent) {
    load(probeScene({"A", "B", "C"}));
    world.frame(kFrame);
    world.find("B")->setActive(false);
    probe("C").setEnabled(false);
    ctx.log.clear();
    world.applicationFocus(false);
    world.applicationFocus(true);
    EXPECT_EQ(lines(), (Lines{"A.blur", "A.focus"}));
}

// The world skips hooks a class leaves alone, but not those it takes from a base class.
TEST_F(Lifecycle, HooksInheritedFromABaseClassRun) {
    load(R"({"objects":[{"name":"I","components":[{"type":"InheritedProbe"}]}]})");
    world.frame(kFrame);
    world.frame(kFrame);
    // The lookup asks for the base class and finds the derived component.
    auto* p = world.find("I")->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Two frames give exactly two updates. If the world took the empty derived class for one
    // without hooks, both counters would stay at 0.
    EXPECT_EQ(p->updates, 2);
    EXPECT_GE(p->fixedSteps, 1);
}

// Fixed steps: 0.02 s of scaled time each, at most 0.1 s worth per frame.
struct FixedCase {
    // Frame length before scaling; the time that counts towards fixed steps is this multiplied by
    // timeScale.
    float frameSeconds;
    float timeScale;
    int frames;
    int steps;  // over all the frames
};

// Joins the world fixture with a parameter, so each case starts with a fresh world and no fixed
// time left over from another case.
class FixedSteps : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, CountScaledTimeInStepsOfTwentyMilliseconds) {
    const FixedCase& c = GetParam();
    load(probeScene({"A"}));
    ctx.time.setTimeScale(c.timeScale);
    frames(c.frames, c.frameSeconds);
    EXPECT_EQ(probe("A").fixedSteps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedSteps,
                         ::testing::Values(FixedCase{0.1f, 1, 1, 5},      // five steps in a 0.1 s frame
                                           FixedCase{0.01f, 1, 1, 0},     // a 0.01 s frame: 0 ...
                                           FixedCase{0.01f, 1, 2, 1},     // ... or 1
                                           FixedCase{0.01f, 1, 100, 50},  // and no drift
                                           FixedCase{1.0f / 60, 1, 600, 500}, FixedCase{1.0f, 1, 1, 5},  // capped at 0.1 s
                                           FixedCase{0.1f, 0.5f, 2, 5},                                  // scaled time
                                           FixedCase{0.1f, 0, 10, 0}),                                   // none at time scale 0
                         [](const auto& info) {
                             // "Frames600Of16667usAtScale100": the case, in whole numbers.
                             const FixedCase& c = info.param;
                             return "Frames" + std::to_string(c.frames) + "Of" +
                                    std::to_string(std::lround(c.frameSeconds * 1e6f)) + "usAtScale" +
                                    std::to_string(std::lround(c.timeScale * 100));
                         });

// A component made in a frame step: created before the call returns, started in the
// same frame after the others' frame steps, first frame step in the next frame.
struct MidFrameCase {
    const char* name;
    // Makes the component and returns it. The world comes in as an argument because the cases are
    // built before any fixture, and so any world, exists.
    std::function<Probe*(engine::World&)> make;
    const char* createdAs;  // the label its creation call logs
};

class MidFrame : public EngineTest, public ::testing::WithParamInterface<MidFrameCase> {};

// A makes a third probe from inside its own update. The log then shows which calls happen within
// the making, which later in the same frame, and which in the next one.
TEST_P(MidFrame, CreatedAtOnceStartedThisFrameSteppedNextFrame) {
    load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","label":"A","logUpdates":true}]},
        {"name":"B","components":[{"type":"Probe","label":"B","logUpdates":true}]},
        {"name":"T","components":[{"type":"Probe","label":"T"}]},
        {"name":"H","active":false,"components":[{"type":"Probe","label":"H"}]}]})");
    // Gets the starts of the loaded probes out of the way, so that after the clear the log holds
    // nothing but what the making causes.
    frames(2);
    ctx.log.clear();
    Probe* made = nullptr;
    probe("A").onUpdate = [&](Probe&) {
        // The hook stays set and runs again in the second frame; without this check it would make
        // another probe there.
        if (made) return;
        ctx.log.info("making");
        made = GetParam().make(world);
        ctx.log.info("made");
        // The label changes after creation, so the create and enable lines carry the old label and
        // everything later says C. Turning on logUpdates at the same time means a step in this
        // frame would be seen.
        made->label = "C";
        made->logUpdates = true;
    };
    world.frame(kFrame);
    std::string created = GetParam().createdAs;
    // The create and enable lines lie between "making" and "made", so both ran inside the call.
    // B's update comes before C's start, and there is no C.update yet.
    EXPECT_EQ(lines(), (Lines{"A.update", "making", created + ".create", created + ".enable", "made", "B.update", "C.start"}));
    ctx.log.clear();
    world.frame(kFrame);
    EXPECT_EQ(lines(), (Lines{"A.update", "B.update", "C.update"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MidFrame,
    ::testing::Values(
        MidFrameCase{"CopyOfTemplate", [](engine::World& w) { return w.instantiate(*w.find("T"))->getComponent<Probe>(); }, "T"},
        MidFrameCase{"AddedComponent", [](engine::World& w) { return w.createObject("N")->addComponent<Probe>(); }, "P"},
        MidFrameCase{"ActivatedObject",
                     [](engine::World& w) {
                         w.find("H")->setActive(true);
                         return w.find("H")->getComponent<Probe>();
                     },
                     "H"}),
    [](const auto& info) { return std::string(info.param.name); });

// Scene load requests, with the build's scene list in a folder of scene files.
class SceneRequests : public EngineTest {
protected:
    // A fresh folder for each test, filled by SetUp and removed by TearDown.
    std::filesystem::path folder;

    void SetUp() override {
        std::string f = (std::filesystem::temp_directory_path() / "vormel-scenes-XXXXXX").string();
        ASSERT_NE(mkdtemp(f.data()), nullptr);
        folder = f;
        write("Old", R"({"objects":[
            {"name":"Keep","components":[{"type":"Probe","label":"Keep"}],
             "children":[{"name":"Child","components":[{"type":"Probe","label":"Child"}]}]},
            {"name":"Old","components":[{"type":"Probe","label":"Old","logUpdates":true}]}]})");
        write("New", probeScene({"New"}, R"("logUpdates":true)"));
        write("Other", probeScene({"Other"}));
        write("Broken", R"({"objects":[{"name":"X","components":[{"type":"Probe","label":)");
        write("User", probeScene({"User"}, R"("target":"@Keep/Child")"));  // names a survivor
        world.setBuildScenes({{"Old", 0}, {"New", 1}, {"Other", 2}, {"Broken", 3}, {"User", 4}}, folder.string());
        ASSERT_TRUE(world.loadSceneNow("Old")) << world.lastLoadError();
        world.frame(kFrame);
        ctx.log.clear();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void write(const std::string& name, const std::string& json) { std::ofstream(folder / (name + ".json")) << json; }
};

// A request made during an update is only noted. The rest of that update, and the frame, still run
// in the old scene, and the request is still pending when the frame ends.
TEST_F(SceneRequests, CodeAfterTheRequestSeesTheOldScene) {
    probe("Old").onUpdate = [this](Probe&) {
        world.loadScene("New");
        ctx.log.info("scene " + world.activeSceneName() + (world.find("Old") ? " with Old" : ""));
    };
    world.frame(kFrame);
    EXPECT_EQ(lines(), (Lines{"Old.update", "scene Old with Old"}));
    EXPECT_TRUE(world.scenePending());
}

TEST_F(SceneRequests, LoadHappensAtTheStartOfTheNextFrame) {
    world.loadScene(1);
    EXPECT_EQ(world.activeSceneName(), "Old");
    world.frame(kFrame);
    Lines want{"Keep.disable", "Child.disable", "Old.disable", "Keep.destroy", "Child.destroy",
               "Old.destroy",  "New.create",    "New.enable",  "New.start",    "New.update"};
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(world.activeSceneName(), "New");
    EXPECT_EQ(world.activeSceneBuildIndex(), 1);
    EXPECT_EQ(world.find("Old"), nullptr);
}

TEST_F(SceneRequests, LastRequestWins) {
    world.loadScene("New");
    world.loadScene("Other");
    world.frame(kFrame);
    EXPECT_EQ(world.activeSceneName(), "Other");
    // The replaced request leaves no lines, so its scene was never created on the way to the last
    // one.
    EXPECT_TRUE(linesWith(ctx.log, "New.").empty());
    EXPECT_NE(world.find("Other"), nullptr);
}

// Marking a child is refused with a log line and leaves it unmarked. Marking its root keeps the
// whole branch, and the next scene can refer to an object in it by path.
TEST_F(SceneRequests, SurvivorsKeepTheirHierarchyAndOnlyRootsCanBeMarked) {
    world.dontDestroyOnLoad(world.find("Keep/Child"));
    EXPECT_EQ(linesWith(ctx.log, "only works for root").size(), 1u);
    EXPECT_FALSE(world.find("Keep/Child")->persistent());
    world.dontDestroyOnLoad(world.find("Keep"));
    world.loadScene("User");
    world.frame(kFrame);
    // The reference in the new scene's file resolves to the surviving object, although that file
    // does not define it.
    EXPECT_EQ(probe("User").target, world.find("Keep/Child"));
    ASSERT_NE(world.find("Keep/Child"), nullptr);
    EXPECT_TRUE(world.find("Keep/Child")->activeInHierarchy());
    // No lines at all for either survivor: they are not disabled and enabled again around the
    // load, nor created anew.
    EXPECT_TRUE(linesWith(ctx.log, "Keep.").empty());
    EXPECT_TRUE(linesWith(ctx.log, "Child.").empty());
    EXPECT_EQ(world.find("Old"), nullptr);
    // The two roots are the survivor Keep and the new scene's User.
    EXPECT_EQ(world.roots().size(), 2u);
}

// A request that cannot load leaves the old scene running.
TEST_F(SceneRequests, BrokenOrUnknownSceneLeavesTheOldSceneRunning) {
    struct Case {
        std::function<void()> request;
        // A piece of the message that the failed request must leave in the log.
        std::string errorNames;
    };
    // Four ways to fail: a file that does not parse, inline text with an unknown component type, a
    // name that is not in the build list, and an index beyond the listed 0 to 4.
    std::vector<Case> cases{
        {[this] { world.loadScene("Broken"); }, (folder / "Broken.json").string()},
        {[this] { world.loadSceneFromText("Inline", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})"); },
         "scene 'Inline': object 'A'"},
        {[this] { world.loadScene("Missing"); }, "Scene 'Missing' couldn't be loaded"},
        {[this] { world.loadScene(42); }, "build index 42"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.errorNames);
        ctx.log.clear();
        int before = probe("Old").updates;
        c.request();
        // The request is taken up and fails in this frame, which then goes on as usual, so Old is
        // stepped exactly once more.
        world.frame(kFrame);
        EXPECT_EQ(world.activeSceneName(), "Old");
        EXPECT_EQ(probe("Old").updates, before + 1);
        EXPECT_TRUE(linesWith(ctx.log, ".disable").empty());
        // The error is logged once, not again in the same frame by another layer.
        EXPECT_EQ(linesWith(ctx.log, c.errorNames).size(), 1u) << ::testing::PrintToString(lines());
    }
}

// The backends a component reaches, by name, each null or not.
std::vector<std::pair<std::string, bool>> backendsOf(const engine::Component& c) {
    return {{"physics", c.physics() != nullptr},
            {"navigation", c.navigation() != nullptr},
            {"animation", c.animation() != nullptr},
            {"audioDevice", c.audioDevice() != nullptr},
            {"input", c.input() != nullptr},
            {"ui", c.ui() != nullptr},
            {"web", c.web() != nullptr},
            {"ads", c.ads() != nullptr}};
}

// A bare world has no backends: every backend accessor reads null, and the runtime's own
// components do without them what their headers promise.
TEST_F(Lifecycle, ComponentsRunInABareWorldWithoutBackends) {
    // The clip and controller names have nothing to load them here; the components must still get
    // through creation, start and a frame.
    load(R"({"objects":[
        {"name":"Walker","position":[0,1,0],"components":[
            {"type":"Probe"},{"type":"CharacterController"},{"type":"NavMeshAgent"},
            {"type":"AudioSource","clip":"click"},{"type":"Animator","controller":"drawer"}]},
        {"name":"Crate","components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]}]})");
    world.frame(kFrame);
    engine::SceneObject& walker = *world.find("Walker");
    for (const auto& [name, installed] : backendsOf(probe("Walker"))) EXPECT_FALSE(installed) << name;

    // The result is false, yet the walker moves by the full motion: from (0,1,0) by (1,0,0) to
    // (1,1,0).
    EXPECT_FALSE(walker.getComponent<engine::CharacterController>()->move(engine::Vec3(1, 0, 0)));
    EXPECT_EQ(walker.position(), engine::Vec3(1, 1, 0));  // moved by the motion, through walls
    auto& agent = *walker.getComponent<engine::NavMeshAgent>();
    EXPECT_FALSE(agent.setDestination(engine::Vec3(5, 0, 0)));
    EXPECT_FALSE(agent.warp(engine::Vec3(5, 0, 0)));
    auto& source = *walker.getComponent<engine::AudioSource>();
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(walker.getComponent<engine::Animator>()->currentStateName(), "");
    auto& body = *world.find("Crate")->getComponent<engine::Rigidbody>();
    body.setVelocity(engine::Vec3(0, 3, 0));
    // Without a physics backend the body does not keep the velocity it was given and reads zero.
    EXPECT_EQ(body.velocity(), engine::Vec3(0));
}

// The game's host installs every backend, headless too: components may count on them.
class HostServices : public HostFixture {};

TEST_F(HostServices, EveryBackendIsInstalledHeadless) {
    // The probe serves only as a component from which to ask for the backends; the scene needs
    // nothing else.
    ASSERT_TRUE(world().loadSceneTextNow("Test", R"({"objects":[{"name":"P","components":[{"type":"Probe"}]}]})"))
        << world().lastLoadError();
    const Probe& p = *world().find("P")->getComponent<Probe>();
    for (const auto& [name, installed] : backendsOf(p)) EXPECT_TRUE(installed) << name;
}

}  // namespace
