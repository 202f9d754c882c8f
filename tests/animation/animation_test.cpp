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

TEST_F(AnimationTest, DrawerOpensOnItsParameter) {
    json drawer = object("Drawer", vec(1, 0, 1), json::array({json{{"type", "Animator"}, {"controller", "drawer"}}}), json::array({object("Box")}));
    load(json::array({drawer}));
    engine::Animator& a = animator("Drawer");
    frames(5);
    EXPECT_FALSE(a.IsName("Drawer_Open"));
    a.SetBool("on", true);
    seconds(1);
    EXPECT_TRUE(a.IsName("Drawer_Open"));
    EXPECT_NEAR(find("Drawer/Box").localPosition().z, 0.4f, 1e-4);
    EXPECT_NEAR(find("Drawer").position().x, 1, 1e-6) << "the drawer object itself stays put";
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
