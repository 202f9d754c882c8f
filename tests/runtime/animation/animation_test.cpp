// Animation controllers through the running engine: parameters, transitions at the next
// update, clips on the local pose and events that call operations by name.
#include "engine/reflect.h"
#include "runtime/animation/animation_system.h"
#include "runtime/animation/controller_data.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

namespace {
// Runs animation controllers in a test world and checks the states they reach, how far the child
// object moves and the errors they report. The early tests use the game's own controllers; later
// ones write files to a temporary folder and point the context at an AnimationSystem of their own,
// which has to be taken out again before it is destroyed. This component receives clip events: its
// operation leaves a log line that the event tests look for and count.
class EventTarget : public engine::Component {
public:
    void startGame() { log().info("startGame"); }
};
}  // namespace

// Scene files and clip events refer to components by name, so the type and its operation have to
// be registered under these names.
VORMEL_REGISTER(EventTarget) { type.method("startGame", &EventTarget::startGame); }

class AnimationTest : public WorldFixture {
protected:
    engine::Animator& animator(const std::string& path) { return get<engine::Animator>(path); }
};

TEST_F(AnimationTest, UnknownParameterWarnsAndChangesNothing) {
    load(json::array({object("Vormel", vec(0, 0, 0), json::array({json{{"type", "Animator"}, {"controller", "vormel"}}}))}));
    engine::Animator& a = animator("Vormel");
    a.SetBool("running", true);
    EXPECT_TRUE(logged("Parameter 'running' does not exist."));
    EXPECT_FALSE(a.hasParameter("running"));
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimationTest, ParameterChangesTakeEffectAtTheNextUpdate) {
    json body = object("Body");
    load(json::array({object("Vormel", vec(0, 0, 0), json::array({json{{"type", "Animator"}, {"controller", "vormel"}}}),
                             json::array({body}))}));
    engine::Animator& a = animator("Vormel");
    frames(1);
    a.SetBool("isWalking", true);
    a.SetBool("idle", false);
    // Both parameters are set, yet the state is still Idle: SetBool alone moves nothing, and
    // transitions wait for the next update.
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Walk");
    frames(12);  // 0.2 s into the walk: the body bobs up
    EXPECT_GT(find("Vormel/Body").localPosition().y, 0.01f);
    // Attack has to be reached from Walk while isWalking is still true.
    a.SetBool("attack", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Attack");
}

// The drawer's handlers only ever set "on" (open) or "off" (close) to true. The drawer's
// controller takes each request back to false as it acts on it, so the drawer settles and
// can be opened again; a request made while it already stands that way is dropped.
TEST_F(AnimationTest, DrawerOpensClosesSettlesAndOpensAgain) {
    json drawer = object("Drawer", vec(1, 0, 1), json::array({json{{"type", "Animator"}, {"controller", "drawer"}}}),
                         json::array({object("Box")}));
    load(json::array({drawer}));
    engine::Animator& a = animator("Drawer");
    // Looks the box up on every call and reads its local z, so the drawer's own place at z 1 does
    // not count: 0 is shut and 0.4 fully out.
    auto slide = [&] { return find("Drawer/Box").localPosition().z; };
    frames(5);
    EXPECT_TRUE(a.IsName("Drawer_Closed"));
    // Each step: the parameter set true (none for a pause), then the seconds that pass.
    struct Step {
        const char* press;
        float wait;
        const char* state;
        float slide;
    };
    // The order matters, as every step starts where the one before ended. An "on" also arrives
    // while the drawer is open; were it kept instead of dropped, it could reopen the drawer after
    // the "off" that follows, and the last row would not end at 0.
    for (const Step& s :
         {Step{"off", 1, "Drawer_Closed", 0},  // closing a closed drawer: dropped
          Step{"on", 1, "Drawer_Open", 0.4f}, Step{nullptr, 3, "Drawer_Open", 0.4f}, Step{"off", 1, "Drawer_Closed", 0},
          Step{"on", 1, "Drawer_Open", 0.4f}, Step{"on", 1, "Drawer_Open", 0.4f},  // opening an open drawer: dropped
          Step{"off", 1, "Drawer_Closed", 0}}) {
        if (s.press) a.SetBool(s.press, true);
        // Runs at 60 frames a second: a wait of 1 is 60 updates and a wait of 3 is 180.
        for (int f = 0; f < static_cast<int>(s.wait * 60); ++f) frames(1);
        EXPECT_TRUE(a.IsName(s.state)) << (s.press ? s.press : "pause") << " -> " << a.currentStateName();
        EXPECT_NEAR(slide(), s.slide, 1e-4) << (s.press ? s.press : "pause");
    }
    // Closed again after open, close, open, close: three seconds without a press and
    // nothing moves.
    for (int f = 0; f < 180; ++f) {
        frames(1);
        ASSERT_TRUE(a.IsName("Drawer_Closed")) << "frame " << f;
        ASSERT_NEAR(slide(), 0, 1e-6) << "frame " << f;
    }
    // A request left at true could move the drawer on some later update, so both must have been
    // taken back.
    EXPECT_FALSE(a.GetBool("on"));
    EXPECT_FALSE(a.GetBool("off"));
    EXPECT_NEAR(find("Drawer").position().x, 1, 1e-6) << "the drawer object itself stays put";
}

TEST_F(AnimationTest, ACloseDuringTheSlideOutClosesOnceTheDrawerIsOut) {
    json drawer = object("Drawer", vec(0, 0, 0), json::array({json{{"type", "Animator"}, {"controller", "drawer"}}}),
                         json::array({object("Box")}));
    load(json::array({drawer}));
    engine::Animator& a = animator("Drawer");
    a.SetBool("on", true);
    frames(10);
    a.SetBool("off", true);
    frames(10);
    // The close was asked for after 10 frames, a sixth of a second into the slide. Another 10
    // frames on, the state is still Drawer_Open, so the request waits until the drawer is out.
    EXPECT_TRUE(a.IsName("Drawer_Open")) << "it slides out to the end first";
    seconds(1.5f);
    EXPECT_TRUE(a.IsName("Drawer_Closed"));
    EXPECT_NEAR(find("Drawer/Box").localPosition().z, 0, 1e-4);
}

TEST_F(AnimationTest, ClipEventsCallOperationsOnTheSameObject) {
    namespace fs = std::filesystem;
    // A controller of the test's own, written into a content copy of the animation folder.
    std::string dir = (fs::temp_directory_path() / "vormel-anim-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X characters, so it needs the string's
    // own writable buffer, and dir holds a usable path only after this call.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::create_directories(dir + "/animation");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a system reads it.
    std::ofstream(dir + "/animation/intro.json") << R"({ "parameters": {}, "states": [
        { "name": "Fly", "length": 1.0, "loop": false, "events": [ { "time": 0.5, "method": "startGame" } ] } ] })";
    engine::Context& c = context();
    auto* previous = c.animation;
    // Lives on the stack while the context and the world are handed its address, so both must let
    // go of it before the test returns.
    runtime::AnimationSystem local(c, dir + "/animation");
    c.animation = &local;
    world().addSystem(&local, runtime::FramePhase::Animation);
    // Loads after the swap, so the Animator finds "intro" in the temporary folder and not the
    // game's controller of that name.
    load(
        json::array({object("Intro", vec(0, 0, 0),
                            json::array({json{{"type", "Animator"}, {"controller", "intro"}}, json{{"type", "EventTarget"}}}))}));
    world().removeSystem(previous ? dynamic_cast<runtime::FrameSystem*>(previous) : nullptr);
    // The event lies at 0.5 s: 0.45 s is just short of it, and 0.1 s more brings the clip to 0.55
    // s.
    seconds(0.45f);
    EXPECT_FALSE(logged("startGame"));
    seconds(0.1f);
    EXPECT_TRUE(logged("startGame"));
    // This takes the clip's time to 1.55 s, past its length of 1 s. Were it looping, the event
    // would come round again at 1.5 s and the count would be 2.
    seconds(1);
    EXPECT_EQ(loggedCount("startGame"), 1) << "a clip that does not loop calls its event once";
    // An empty scene replaces the one with the Animator while its system still exists; only then
    // is the system removed and the context given back its former one.
    load(json::array());
    world().removeSystem(&local);
    c.animation = previous;
    fs::remove_all(dir);
}

// Controller files are as strict as scene files: a misspelt key or a reference to nothing
// is an error that says where it is, never a controller that silently does less.
TEST(ControllerFile, IsRefusedWithWhereTheErrorIs) {
    // Left without its closing brace, so a case can add keys of its own and close the state
    // itself.
    const std::string state = R"({ "name": "Intro", "length": 8, "loop": false)";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"MisspeltEvents", R"({ "states": [ )" + state + R"(, "event": [ { "time": 8, "method": "startGame" } ] } ] })",
         "states[0] 'Intro': unknown key 'event'"},
        {"MisspeltTopLevelKey", R"({ "state": [] })", "unknown key 'state'"},
        {"MisspeltEventKey", R"({ "states": [ )" + state + R"(, "events": [ { "tme": 8, "method": "startGame" } ] } ] })",
         "states[0] 'Intro': events[0]: unknown key 'tme'"},
        {"EventBeyondTheStateLength",
         R"({ "states": [ )" + state + R"(, "events": [ { "time": 9, "method": "startGame" } ] } ] })",
         "states[0] 'Intro': events[0]: \"time\" must lie within the state's length, or it never fires"},
        {"EventWithoutMethod", R"({ "states": [ )" + state + R"(, "events": [ { "time": 1 } ] } ] })",
         "states[0] 'Intro': events[0]: missing \"method\""},
        {"LengthAsText", R"({ "states": [ { "name": "A", "length": "8" } ] })", "states[0] 'A': \"length\" must be a number"},
        {"TrackKeyMisspelt",
         R"({ "states": [ { "name": "A", "tracks": [ { "target": "Body", "keys": [ { "time": 0, "positon": [0,0,0] } ] } ] } ] })",
         "states[0] 'A': tracks[0]: keys[0]: unknown key 'positon'"},
        {"TwoStatesOfOneName", R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "states[1]: a second state named 'A'"},
        {"ConditionMisspelt",
         R"({ "parameters": { "on": false }, "states": [ { "name": "A" } ],
             "transitions": [ { "from": "any", "to": "A", "conditions": [ { "parameter": "on", "iss": true } ] } ] })",
         "transitions[0]: conditions[0]: unknown key 'iss'"},
        {"TransitionToNothing", R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B" } ] })",
         "transitions[0]: transition to unknown state 'B'"},
        {"ParameterNotTrueOrFalse", R"({ "parameters": { "on": 1 } })", "parameter 'on' is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AnimatorControllerData data;
        std::string error;
        EXPECT_FALSE(runtime::parseController("test", c.text, data, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(data.states.empty()) << "nothing of a refused file is kept";
    }
    // The game's own controllers are all well-formed.
    for (const char* name : {"drawer", "intro", "vormel"}) {
        std::ifstream in(runtime::findContentDir(nullptr) + "/animation/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        engine::AnimatorControllerData data;
        std::string error;
        EXPECT_TRUE(runtime::parseController(name, text.str(), data, error)) << name << ": " << error;
    }
}

// An animator's controller is checked as its scene loads: a name that leaves the content
// folder, a controller that does not read, or a clip event calling an operation that no
// component of the object has refuses the scene with the object named.
class AnimatorAtLoad : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        namespace fs = std::filesystem;
        dir_ = (fs::temp_directory_path() / "vormel-anim-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir_.data()), nullptr);
        fs::create_directories(dir_ + "/animation");
        // Sits one level above the animation folder and is well-formed itself, so "../secret" can
        // be refused for its name alone.
        std::ofstream(dir_ + "/secret.json") << R"({ "states": [ { "name": "A" } ] })";
        std::ofstream(dir_ + "/animation/misspelt.json") << R"({ "states": [ { "name": "A", "event": [] } ] })";
        std::ofstream(dir_ + "/animation/calls.json")
            << R"({ "states": [ { "name": "A", "events": [ { "time": 0.5, "method": "startGame" } ] } ] })";
        std::ofstream(dir_ + "/animation/calls_with_args.json")
            << R"({ "states": [ { "name": "A", "events": [ { "time": 0.5, "method": "startGame", "args": [1] } ] } ] })";
        previous_ = context().animation;
        // Not added to the world's systems: these tests stop at loading and run no frames, so it
        // is enough that the context knows it.
        local_ = std::make_unique<runtime::AnimationSystem>(context(), dir_ + "/animation");
        context().animation = local_.get();
    }
    // Undoes SetUp in reverse. The context gets its old pointer back before the local system is
    // destroyed, so it is not left pointing at a dead object; the base goes last because the
    // context is still needed here.
    void TearDown() override {
        context().animation = previous_;
        local_.reset();
        std::filesystem::remove_all(dir_);
        AnimationTest::TearDown();
    }
    // Builds a scene of one object, loads it at once and returns the load error, or an empty
    // string on success. The fixed names Test and Intro are the ones the expected prefix spells
    // out.
    std::string loadError(const std::string& controller, bool withTarget) {
        json components = json::array({json{{"type", "Animator"}, {"controller", controller}}});
        if (withTarget) components.push_back(json{{"type", "EventTarget"}});
        bool loaded = world().loadSceneTextNow("Test", scene::text(json::array({object("Intro", vec(0, 0, 0), components)})));
        return loaded ? "" : world().lastLoadError();
    }
    std::string dir_;
    engine::Animation* previous_ = nullptr;
    std::unique_ptr<runtime::AnimationSystem> local_;
};

TEST_F(AnimatorAtLoad, RefusesWhatWouldFailWhenPlayed) {
    const std::string prefix = "scene 'Test': object 'Intro': component Animator: ";
    struct Case {
        const char* name;
        std::string controller;
        bool withTarget;
        std::string error;  // after the prefix; "" when it loads
    };
    const Case cases[] = {
        {"LeavesTheContentFolder", "../secret", true,
         "field 'controller': controller '../secret': the name \"../secret\" leaves the content folder or has an empty part"},
        {"AbsoluteName", dir_ + "/secret", true, "\"" + dir_ + "/secret\" is not a plain relative file name"},
        {"Missing", "nothing", true, "field 'controller': controller 'nothing': cannot read "},
        {"MisspeltKey", "misspelt", true, "misspelt.json: states[0] 'A': unknown key 'event'"},
        {"EventWithoutReceiver", "calls", false,
         "controller 'calls': state 'A': the event at 0.5 s calls 'startGame', an operation no component of this object has"},
        {"EventWithArgumentsItDoesNotTake", "calls_with_args", true,
         "controller 'calls_with_args': state 'A': the event at 0.5 s calls 'startGame': expects 0 argument(s), got 1"},
        {"EventWithItsReceiver", "calls", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = loadError(c.controller, c.withTarget);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
        } else {
            // rfind from position 0 can match at the start only, so this is a starts-with test.
            EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
