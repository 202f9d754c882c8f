// Animation controllers through the running engine: parameters, transitions at the next
// update, clips on the local pose and events that call operations by name.
#include "engine/reflect.h"
#include "runtime/animation/animation_system.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

namespace {
class EventTarget : public engine::Component {
public:
    void startGame() { log().info("startGame"); }
};
}  // namespace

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
    load(json::array({object("Vormel", vec(0, 0, 0), json::array({json{{"type", "Animator"}, {"controller", "vormel"}}}), json::array({body}))}));
    engine::Animator& a = animator("Vormel");
    frames(1);
    a.SetBool("isWalking", true);
    a.SetBool("idle", false);
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Walk");
    frames(12);  // 0.2 s into the walk: the body bobs up
    EXPECT_GT(find("Vormel/Body").localPosition().y, 0.01f);
    a.SetBool("attack", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Attack");
}

// The drawer's handlers only ever set "on" (open) or "off" (close) to true. The drawer's
// controller takes each request back to false as it acts on it, so the drawer settles and
// can be opened again; a request made while it already stands that way is dropped.
TEST_F(AnimationTest, DrawerOpensClosesSettlesAndOpensAgain) {
    json drawer = object("Drawer", vec(1, 0, 1), json::array({json{{"type", "Animator"}, {"controller", "drawer"}}}), json::array({object("Box")}));
    load(json::array({drawer}));
    engine::Animator& a = animator("Drawer");
    auto slide = [&] { return find("Drawer/Box").localPosition().z; };
    frames(5);
    EXPECT_TRUE(a.IsName("Drawer_Closed"));
    // Each step: the parameter set true (none for a pause), then the seconds that pass.
    struct Step { const char* press; float wait; const char* state; float slide; };
    for (const Step& s : {Step{"off", 1, "Drawer_Closed", 0},  // closing a closed drawer: dropped
                          Step{"on", 1, "Drawer_Open", 0.4f}, Step{nullptr, 3, "Drawer_Open", 0.4f},
                          Step{"off", 1, "Drawer_Closed", 0}, Step{"on", 1, "Drawer_Open", 0.4f},
                          Step{"on", 1, "Drawer_Open", 0.4f},  // opening an open drawer: dropped
                          Step{"off", 1, "Drawer_Closed", 0}}) {
        if (s.press) a.SetBool(s.press, true);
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
    EXPECT_FALSE(a.GetBool("on"));
    EXPECT_FALSE(a.GetBool("off"));
    EXPECT_NEAR(find("Drawer").position().x, 1, 1e-6) << "the drawer object itself stays put";
}

TEST_F(AnimationTest, ACloseDuringTheSlideOutClosesOnceTheDrawerIsOut) {
    json drawer = object("Drawer", vec(0, 0, 0), json::array({json{{"type", "Animator"}, {"controller", "drawer"}}}), json::array({object("Box")}));
    load(json::array({drawer}));
    engine::Animator& a = animator("Drawer");
    a.SetBool("on", true);
    frames(10);
    a.SetBool("off", true);
    frames(10);
    EXPECT_TRUE(a.IsName("Drawer_Open")) << "it slides out to the end first";
    seconds(1.5f);
    EXPECT_TRUE(a.IsName("Drawer_Closed"));
    EXPECT_NEAR(find("Drawer/Box").localPosition().z, 0, 1e-4);
}

TEST_F(AnimationTest, ClipEventsCallOperationsOnTheSameObject) {
    namespace fs = std::filesystem;
    // A controller of the test's own, written into a content copy of the animation folder.
    std::string dir = (fs::temp_directory_path() / "vormel-anim-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::create_directories(dir + "/animation");
    std::ofstream(dir + "/animation/intro.json") << R"({ "parameters": {}, "states": [
        { "name": "Fly", "length": 1.0, "loop": false, "events": [ { "time": 0.5, "method": "startGame" } ] } ] })";
    engine::Context& c = context();
    auto* previous = c.animation;
    runtime::AnimationSystem local(c, dir + "/animation");
    c.animation = &local;
    world().addSystem(&local);
    load(json::array({object("Intro", vec(0, 0, 0), json::array({json{{"type", "Animator"}, {"controller", "intro"}}, json{{"type", "EventTarget"}}}))}));
    world().removeSystem(previous ? dynamic_cast<engine::FrameSystem*>(previous) : nullptr);
    seconds(0.45f);
    EXPECT_FALSE(logged("startGame"));
    seconds(0.1f);
    EXPECT_TRUE(logged("startGame"));
    seconds(1);
    EXPECT_EQ(loggedCount("startGame"), 1) << "a clip that does not loop calls its event once";
    load(json::array());
    world().removeSystem(&local);
    c.animation = previous;
    fs::remove_all(dir);
}
