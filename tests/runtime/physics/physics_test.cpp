// The physics world through the running engine: rays, triggers, contacts, bodies and
// the character controller on a real Bullet world.
#include <algorithm>
#include <limits>

#include "engine/reflect.h"
#include "tests/fixtures/world_fixture.h"

using scene::json;
using scene::object;
using scene::vec;

namespace {

// Records the physics reports it gets.
class ContactLog : public engine::Component {
public:
    // The argument is the other side's collider, so a log on Zone writes "enter Mover", not its
    // own name twice.
    void onTriggerEnter(engine::Collider& c) override { say("enter " + c.sceneObject().name()); }
    void onTriggerStay(engine::Collider& c) override { say("stay " + c.sceneObject().name()); }
    void onTriggerExit(engine::Collider& c) override { say("exit " + c.sceneObject().name()); }
    void onCollisionEnter(const engine::Collision& c) override { say("collide " + c.object->name()); }
    void onControllerColliderHit(const engine::ControllerHit& h) override { say("touch " + h.object->name()); }
    // Puts the owner's name first, giving lines such as "Zone: enter Mover". The tests look for
    // these exact texts, so a change of wording here must be made there too.
    void say(const std::string& s) { log().info(name() + ": " + s); }
};

}  // namespace

// Registration lets scene JSON create the component by "type": "ContactLog"; the empty body
// declares no fields to load.
VORMEL_REGISTER(ContactLog) {}

class PhysicsTest : public WorldFixture {
protected:
    // Layer mask and trigger handling stay at RayQuery's defaults; a test that needs others builds
    // its own query. The result in hit is meaningful only when this returns true.
    bool ray(engine::Vec3 from, engine::Vec3 dir, engine::RaycastHit& hit, float length = 100) {
        engine::RayQuery q;
        q.origin = from;
        q.direction = dir;
        q.maxDistance = length;
        return physics().raycast(q, hit);
    }
};

TEST_F(PhysicsTest, RayReportsColliderObjectPointAndDistance) {
    // Static walls are merged into one mesh; each hit still names its own object.
    load(json::array({scene::wall("WallA", vec(0, 0, 5.5f), vec(4, 4, 1)), scene::wall("WallB", vec(3, 0, 8.5f), vec(2, 4, 1))}));
    // A wall 1 m thick centred at z = 5.5 has its near face at 5, and one at 8.5 has it at 8.
    // WallA covers x = -2 to 2 and WallB x = 2 to 4, so each ray can meet only one of them.
    engine::RaycastHit hit;
    ASSERT_TRUE(ray(engine::Vec3(0), {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "WallA");
    EXPECT_NEAR(hit.distance, 5, 1e-4);
    EXPECT_NEAR(hit.point.z, 5, 1e-4);
    ASSERT_TRUE(ray({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "WallB");
    EXPECT_NEAR(hit.distance, 8, 1e-4);
    EXPECT_FALSE(ray(engine::Vec3(0), {0, 0, 1}, hit, 4.9f)) << "the ray ends before the wall";
    EXPECT_FALSE(ray(engine::Vec3(0), {0, 0, -1}, hit));
}

TEST_F(PhysicsTest, TriggersAreSeenUnlessOnTheIgnoreRaysLayer) {
    struct Case {
        int layer;
        bool hitTriggers;
        const char* expected;
    };
    // The trigger stands in front of the wall, so the name tells whether it was seen. It is passed
    // over in two separate ways: by its layer, even with hitTriggers on, and by hitTriggers being
    // off, even on layer 0.
    for (Case c : {Case{0, true, "Trigger"}, Case{2, true, "Wall"}, Case{0, false, "Wall"}}) {
        json trigger = object("Trigger", vec(0, 0, 2), json::array({json{{"type", "BoxCollider"}, {"isTrigger", true}}}));
        trigger["layer"] = c.layer;
        load(json::array({scene::wall("Wall", vec(0, 0, 5.5f), vec(4, 4, 1)), trigger}));
        // layerMask is left alone, so the layer 2 case checks that the default mask leaves that
        // layer out.
        engine::RayQuery q;
        q.direction = {0, 0, 1};
        q.maxDistance = 20;
        q.hitTriggers = c.hitTriggers;
        engine::RaycastHit hit;
        ASSERT_TRUE(physics().raycast(q, hit));
        EXPECT_EQ(hit.object->name(), c.expected) << "layer " << c.layer;
    }
}

TEST_F(PhysicsTest, RayFromInsideAColliderSkipsIt) {
    // Static boxes are part of the merged mesh while others keep a shape of their own, so both
    // kinds must follow the same rule.
    for (bool isStatic : {true, false}) {
        json box = object("Box", vec(0, 0, 0),
                          json::array({json{{"type", "BoxCollider"}, {"size", vec(2, 2, 2)}, {"isStatic", isStatic}}}));
        load(json::array({box, scene::wall("Wall", vec(0, 0, 5.5f), vec(4, 4, 1))}));
        engine::RaycastHit hit;
        ASSERT_TRUE(ray(engine::Vec3(0), {0, 0, 1}, hit)) << "static " << isStatic;
        EXPECT_EQ(hit.object->name(), "Wall") << "static " << isStatic;
        // The box reaches from z = -1 to 1, so a start at z = -3 is 2 m from its face. This shows
        // that the first ray missed the box because it began inside, not because the box was
        // absent.
        ASSERT_TRUE(ray({0, 0, -3}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.object->name(), "Box") << "from outside the box is met";
        EXPECT_NEAR(hit.distance, 2, 1e-4);
    }
}

TEST_F(PhysicsTest, RaysMeetBoxesSpheresAndCapsulesExactlyOnTheirSurface) {
    // Met where the ray enters the shape, with the surface's own normal, however the object
    // is turned or scaled; a very long ray that passes by is not met.
    json box = object("Box", vec(0, 0, 0), json::array({json{{"type", "BoxCollider"}, {"size", vec(2, 2, 2)}}}));
    box["rotation"] = vec(0, 30, 0);
    json door = object("Door", vec(0, 0, 10), json::array({json{{"type", "BoxCollider"}}}));
    // A unit box scaled to 0.1 in z has its face at 10 - 0.05 = 9.95, which is 2.95 m from a start
    // at z = 7.
    door["scale"] = vec(1.2f, 2, 0.1f);
    json ball = object("Ball", vec(10, 0, 0), json::array({json{{"type", "SphereCollider"}, {"radius", 0.5f}}}));
    // The height includes the caps: the body runs from y = 0 to 1.8, with cap centres at 0.3 and
    // 1.5.
    json body =
        object("Body", vec(20, 0, 0),
               json::array({json{{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.8f}, {"center", vec(0, 0.9f, 0)}}}));
    load(json::array({box, door, ball, body}));
    // The box's own forward axis after its 30 degree turn. A ray along it meets the face squarely:
    // starting 5 m back, with the face 1 m from the centre, it travels 4 m.
    const engine::Vec3 turned = engine::angleAxis(30.0f, engine::Vec3(0, 1, 0)) * engine::Vec3(0, 0, 1);
    const float never = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // dir need not be a unit vector; the check of the hit point normalises it first.
        engine::Vec3 from, dir;
        float length;
        const char* met;  // null: nothing
        // Like normal, read only when met names an object.
        float distance;
        engine::Vec3 normal;
    };
    // A ray 0.3 above the centre of a sphere of radius 0.5 enters sqrt(0.25 - 0.09) = 0.4 before
    // the middle: 5 - 0.4 = 4.6, with normal (0, 0.3, -0.4) / 0.5. The capsule's cap works alike
    // with 0.18 and 0.24. Of the misses, one passes 0.35 from an axis of radius 0.3, the other
    // sqrt(0.04 + 0.25) = 0.54 from the ball's centre.
    const Case cases[] = {
        {"turned box, square on its face", turned * -5.0f + engine::Vec3(0, 0.5f, 0), turned, 100, "Box", 4, -turned},
        {"scaled box", {0.3f, 0.5f, 7}, {0, 0, 1}, 100, "Door", 2.95f, {0, 0, -1}},
        {"sphere, off its centre", {10, 0.3f, -5}, {0, 0, 1}, 100, "Ball", 4.6f, {0, 0.6f, -0.8f}},
        {"capsule side", {20, 0.9f, -5}, {0, 0, 1}, 100, "Body", 4.7f, {0, 0, -1}},
        {"capsule top", {20, 5, 0}, {0, -1, 0}, 100, "Body", 3.2f, {0, 1, 0}},
        {"capsule cap, slanting", {20, 1.5f + 0.3f * 0.6f, -5}, {0, 0, 1}, 100, "Body", 5 - 0.3f * 0.8f, {0, 0.6f, -0.8f}},
        {"endless ray beside the capsule", {20.35f, 1.8f, 30}, {0, 0, -1}, never, nullptr, 0, {}},
        {"endless ray over the ball", {10.2f, 0.5f, 30}, {0, 0, -1}, never, nullptr, 0, {}},
        {"endless ray onto the capsule", {20, 0.9f, 30}, {0, 0, -1}, never, "Body", 29.7f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        engine::RaycastHit hit;
        bool met = ray(c.from, c.dir, hit, c.length);
        ASSERT_EQ(met, c.met != nullptr) << c.what;
        if (!met) continue;
        EXPECT_EQ(hit.object->name(), c.met) << c.what;
        // A hundredth of a millimetre per metre: float rounding (an endless ray is a very long one).
        float rounding = 1e-5f * std::max(1.0f, c.distance);
        // The allowance grows with distance: about 0.0003 m at 29.7 m, and never under 0.00001 m.
        EXPECT_NEAR(hit.distance, c.distance, rounding) << c.what;
        EXPECT_NEAR(glm::length(hit.point - (c.from + glm::normalize(c.dir) * c.distance)), 0, 2 * rounding) << c.what;
        // A normal has unit length however far the ray went, so its tolerance is fixed.
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 2e-6f) << c.what;
    }
}

TEST_F(PhysicsTest, MovingAndHiddenCollidersLeaveAndRejoinRays) {
    json door = object("Door", vec(0, 0, 3), json::array({json{{"type", "BoxCollider"}, {"size", vec(2, 3, 0.2f)}}}));
    load(json::array({door, scene::wall("Wall", vec(0, 0, 5.5f), vec(4, 4, 1))}));
    engine::RaycastHit hit;
    ASSERT_TRUE(ray(engine::Vec3(0), {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Door");
    // The door is 2 m wide, so at x = 5 it covers 4 to 6 and leaves the ray along x = 0 free.
    find("Door").setPosition({5, 0, 3});
    frames(1);
    ASSERT_TRUE(ray(engine::Vec3(0), {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Wall");
    // Put back in the ray's way before it is hidden, so that the miss below comes from hiding and
    // not from its place.
    find("Door").setPosition({0, 0, 3});
    find("Wall").setActive(false);
    find("Door").setActive(false);
    frames(1);
    EXPECT_FALSE(ray(engine::Vec3(0), {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, TriggerEnterStayExitAndNoExitWhenHiddenInside) {
    json zone = object(
        "Zone", vec(0, 0, 0),
        json::array({json{{"type", "BoxCollider"}, {"size", vec(2, 2, 2)}, {"isTrigger", true}}, json{{"type", "ContactLog"}}}));
    // Kinematic, so it stays where setPosition puts it, while its rigid body still makes the pair
    // report.
    json mover = object(
        "Mover", vec(-5, 0, 0),
        json::array({json{{"type", "SphereCollider"}, {"radius", 0.25f}}, json{{"type", "Rigidbody"}, {"isKinematic", true}}}));
    load(json::array({zone, mover}));
    host().frame(0.02f);
    EXPECT_FALSE(logged("Zone: enter Mover"));
    // The centre is sqrt(0.04 + 0.04) = 0.28 from the zone's corner at (-1, -1), more than the
    // radius of 0.25. The sphere's bounds reach to -0.95 on both axes and so do overlap the zone.
    find("Mover").setPosition({-1.2f, 0, -1.2f});  // beside the corner: the bounds overlap, the shapes do not
    host().frame(0.02f);
    EXPECT_FALSE(logged("Zone: enter Mover")) << "bounding boxes overlap, the shapes do not";
    find("Mover").setPosition({-0.9f, 0, 0});
    host().frame(0.02f);
    EXPECT_TRUE(logged("Zone: enter Mover"));
    // The mover has not moved: a pair that was already touching gives a stay, not a second enter.
    host().frame(0.02f);
    EXPECT_TRUE(logged("Zone: stay Mover"));
    find("Mover").setPosition({5, 0, 0});
    host().frame(0.02f);
    EXPECT_TRUE(logged("Zone: exit Mover"));
    // In again, then hidden inside: no exit.
    find("Mover").setPosition({0, 0, 0});
    host().frame(0.02f);
    EXPECT_EQ(loggedCount("Zone: enter Mover"), 2);
    find("Mover").setActive(false);
    frames(3, 0.02f);
    // The one exit is from the earlier walk out. Game code that counts objects inside a zone gets
    // no exit for one that is hidden there.
    EXPECT_EQ(loggedCount("Zone: exit Mover"), 1);
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassAndKinematicSwitchLetsABodyFall) {
    json a =
        object("A", vec(0, 5, 0),
               json::array({json{{"type", "SphereCollider"}}, json{{"type", "Rigidbody"}, {"mass", 1}, {"useGravity", false}}}));
    json b =
        object("B", vec(5, 5, 0),
               json::array({json{{"type", "SphereCollider"}}, json{{"type", "Rigidbody"}, {"mass", 10}, {"useGravity", false}}}));
    // Half the box's height is 0.15, which is where its centre rests once it lies on the floor at
    // y = 0.
    json lock = object("Lock", vec(-5, 3, 0),
                       json::array({json{{"type", "BoxCollider"}, {"size", vec(0.3f, 0.3f, 0.3f)}},
                                    json{{"type", "Rigidbody"}, {"isKinematic", true}}, json{{"type", "ContactLog"}}}));
    load(json::array({scene::floor(), a, b, lock}));
    get<engine::Rigidbody>("A").addVelocityChange({0, 0, 2});
    // Same change at ten times the mass. Treated as an impulse, it would give this body 0.2 m/s
    // instead of 2.
    get<engine::Rigidbody>("B").addVelocityChange({0, 0, 2});
    // Read before a frame has run: the change shows in velocity() at once.
    EXPECT_NEAR(get<engine::Rigidbody>("A").velocity().z, 2, 1e-4);
    EXPECT_NEAR(get<engine::Rigidbody>("B").velocity().z, 2, 1e-4);
    seconds(1);
    EXPECT_NEAR(find("A").position().z, find("B").position().z, 0.05f);
    EXPECT_GT(find("A").position().z, 1.5f);
    EXPECT_NEAR(find("Lock").position().y, 3, 1e-5) << "kinematic: held in place";
    get<engine::Rigidbody>("Lock").setKinematic(false);
    // A fall of just under 3 m takes about 0.8 s, and the rest of the time lets the box settle.
    seconds(2);
    EXPECT_NEAR(find("Lock").position().y, 0.15f, 0.05f) << "fell onto the floor";
    EXPECT_TRUE(logged("Lock: collide Floor"));
}

TEST_F(PhysicsTest, CharacterControllerSlidesAlongWallsAndReportsEachContact) {
    json player =
        object("Player", vec(0, 0.02f, 0), json::array({json{{"type", "CharacterController"}}, json{{"type", "ContactLog"}}}));
    load(json::array({scene::floor(), scene::wall("Wall", vec(0, 1, 2), vec(10, 2, 0.5f)), player}));
    frames(1);
    auto& cc = get<engine::CharacterController>("Player");
    // Walk forward and to the right with gravity: the wall stops z, x goes on.
    for (int i = 0; i < 60; ++i) cc.move({0.03f, -0.1f, 0.05f});
    engine::Vec3 p = find("Player").position();
    // The wall's near face is at 2 - 0.25 = 1.75, and the controller's radius of 0.4 keeps its
    // centre at 1.35; 0.05 is slack. Unblocked, 60 moves of 0.05 would reach z = 3.
    EXPECT_LT(p.z, 2 - 0.25f - 0.4f + 0.05f) << "stopped at the wall";
    // All 60 sideways moves of 0.03 count in full, so the wall takes away only the part of the
    // motion that runs into it.
    EXPECT_NEAR(p.x, 1.8f, 0.05f) << "slid along it";
    EXPECT_NEAR(p.y, 0, 0.05f) << "stands on the floor";
    // Holds because each move also presses down by 0.1.
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_TRUE(logged("Player: touch Floor"));
    EXPECT_TRUE(logged("Player: touch Wall"));
    // A step lower than the step offset is climbed.
    host().context().log.clear();
    load(json::array({scene::floor(), scene::wall("Step", vec(0, 0.1f, 2), vec(4, 0.2f, 2)), player}));
    // The load above replaced the player, so the controller is looked up again; cc belonged to the
    // earlier scene.
    auto& cc2 = get<engine::CharacterController>("Player");
    for (int i = 0; i < 60; ++i) cc2.move({0, -0.1f, 0.05f});
    // The step's front edge is at z = 1, so a controller that could not climb it would have
    // stopped before that.
    EXPECT_GT(find("Player").position().z, 2.5f);
    EXPECT_NEAR(find("Player").position().y, 0.2f, 0.05f);
}

TEST_F(PhysicsTest, AKinematicBodyPushesDynamicBodies) {
    json pusher = object("Pusher", vec(-2, 0.5f, 0),
                         json::array({json{{"type", "BoxCollider"}}, json{{"type", "Rigidbody"}, {"isKinematic", true}}}));
    json ball = object("Ball", vec(0, 0.5f, 0),
                       json::array({json{{"type", "SphereCollider"}}, json{{"type", "Rigidbody"}, {"mass", 1}}}));
    load(json::array({scene::floor(), pusher, ball}));
    for (int i = 0; i < 60; ++i) {
        // Moved 0.05 m per frame, so the body sweeps into the ball instead of jumping past it. The
        // last index is 59, which gives -2 + 2.95 = 0.95.
        find("Pusher").setPosition({-2 + 0.05f * i, 0.5f, 0});
        host().frame(0.02f);
    }
    EXPECT_NEAR(find("Pusher").position().x, 0.95f, 1e-4) << "the kinematic body goes where its object is put";
    // The ball starts at rest at x = 0 with nothing else to drive it, and the pusher's front face
    // ends at 0.95 + 0.5 = 1.45.
    EXPECT_GT(find("Ball").position().x, 1.2f) << "pushed ahead of it";
}

// A pair reports while one side moves: a rigid body on an object makes its collider report,
// and the collider stops reporting once that body is destroyed (the collider stays).
TEST_F(PhysicsTest, AColliderReportsWhileItsObjectHasARigidBody) {
    json zone = object(
        "Zone", vec(0, 0, 0),
        json::array({json{{"type", "BoxCollider"}, {"size", vec(2, 2, 2)}, {"isTrigger", true}}, json{{"type", "ContactLog"}}}));
    json mover = object("Mover", vec(-5, 0, 0), json::array({json{{"type", "SphereCollider"}, {"radius", 0.25f}}}));
    load(json::array({zone, mover}));
    // Places the mover and runs a single frame, so each call shows the reports of one change of
    // place.
    auto step = [&](engine::Vec3 at) {
        find("Mover").setPosition(at);
        host().frame(0.02f);
    };
    step({0, 0, 0});
    EXPECT_EQ(loggedCount("Zone: enter Mover"), 0) << "nothing moves on either side";
    // Taken out of the zone first, so that the next step inside is a fresh entry.
    step({-5, 0, 0});
    find("Mover").addComponent<engine::Rigidbody>()->isKinematic = true;
    get<engine::Rigidbody>("Mover").setKinematic(true);
    step({0, 0, 0});
    EXPECT_EQ(loggedCount("Zone: enter Mover"), 1) << "a rigid body joined";
    step({-5, 0, 0});
    EXPECT_EQ(loggedCount("Zone: exit Mover"), 1);
    world().destroy(&get<engine::Rigidbody>("Mover"));
    // Lets the destruction take effect before the mover goes back in.
    host().frame(0.02f);
    step({0, 0, 0});
    // Still the one from before: the sphere is inside the zone again, but neither object has a
    // rigid body now.
    EXPECT_EQ(loggedCount("Zone: enter Mover"), 1) << "the rigid body went: no reports again";
}
