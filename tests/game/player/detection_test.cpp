// The interaction controller on a real Bullet world (tests/fixtures/detection_room.json):
// the aim table row by row, doors and drawers swung once by a press, keys, padlocks and the
// digital lock, the outline of what a press would take, the dart throw, the stool noise,
// the scares and the exit.
//
// The room: the player stands facing +z with the eyes 1.6 m up; every target's front face
// lies at z = 10, each at its own x. `aimAt(x, d)` puts the player where the aim ray (from
// the camera's near plane, 0.3 m ahead of the eyes) meets that face d metres away.
#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/highlight.h"
#include "engine/input.h"
#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "game/control/GameManager.h"
#include "game/house/Door.h"
#include "game/player/Detection.h"
#include "runtime/input/input_queue.h"
#include "runtime/navigation/navigation_backend.h"
#include "state/Preferences.h"
#include "tests/fixtures/world_fixture.h"

using engine::ControlKey;
using engine::Vec3;

namespace {
// The x of each target in the room.
constexpr float kKey0 = 0, kKey2 = 4, kPadlock0 = 8, kPadlock1 = 10, kDigital = 14, kMainDoor = 16, kDoor = 18, kDrawer = 20,
                kGun = 22, kCrate = 24, kMisnamedKey = 26;
// Both feed aimAt: the ray starts 0.3 m ahead of the eyes, so the player stands that much further
// back than the distance under test.
constexpr float kFace = 10, kNearPlane = 0.3f;
}  // namespace

// Fixture for the interaction tests. A test places the player with aimAt, drives the action input
// with hold or press, and then reads the result from the scene objects, the lock list in DoorCon
// and the controller's own flags. Input and cues take effect frame by frame, so the number of
// frames run between a change and its check is part of what is tested.
class DetectionTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        reload();
    }

public:  // the helpers, also for the set-ups of the tables
    // Loads the room afresh, which drops whatever an earlier table row picked up, opened or moved.
    // The one frame lets the components start, so the crosshair instance exists before a test
    // reads it.
    void reload() {
        loadFixture("detection_room.json");
        frames(1);
    }

    Detection& det() { return get<Detection>("Player"); }
    DoorLockController& locks() { return get<DoorLockController>("Locks"); }
    engine::TouchControls& controls() { return get<engine::TouchControls>("Canvas/TouchControls"); }
    engine::SceneObject& player() { return find("Player"); }

    // Works back from the face: aimAt(kKey0, 0.9f) puts the player at z = 10 - 0.3 - 0.9 = 8.8, so
    // the ray starts at 9.1 and meets the face after 0.9 m.
    void aimAt(float x, float distance, float yaw = 0) {
        player().setPosition(Vec3(x, 0, kFace - kNearPlane - distance));
        player().setRotation(engine::euler(0, yaw, 0));
    }
    // Stands at z = 9.7 but turned to face -z, so the row of targets is behind the ray.
    void lookAway() { aimAt(0, 0, 180); }
    // The action input by the hardware key E; it counts from the next frame.
    void hold(bool held) { runtime::InputAccess::postKey(controls(), ControlKey::E, held); }
    // One frame with the action input held, then released.
    void press() {
        // The released frame at the end matters as much as the held one: a door or drawer reacts
        // once per press, so two calls in a row count as two presses only because the input was
        // seen up between them.
        hold(true);
        frames(1);
        hold(false);
        frames(1);
    }

    // Reads the picture on the crosshair's first child. A picture that is neither the green nor
    // the red one fails the test here, instead of passing silently as "not green".
    bool crosshairGreen() {
        auto* image = det().CrosshairTemplateInstance->child(0)->getComponent<engine::Image>();
        EXPECT_TRUE(image->picture == "crosshair_green" || image->picture == "crosshair_red") << image->picture;
        return image->picture == "crosshair_green";
    }
    bool buttonShown() {
        // The action zone must be drawn exactly when it produces its key; a visible button that
        // does nothing, or an invisible one that acts, fails here whatever the caller expected.
        const engine::TouchZone& z = controls().zone(engine::TouchControls::kActionZone);
        EXPECT_EQ(z.drawn, z.producesKey);
        return z.drawn && z.producesKey;
    }
    // Reads the object's own active flag and ignores its parents, so a child can count as shown
    // while its parent is switched off.
    bool shown(const std::string& path) { return find(path).activeSelf(); }
    Door& door(const std::string& name) { return get<Door>(name); }
    // The door's yaw in degrees, -180..180.
    float yaw(const std::string& name) {
        // Angles above 180 are folded to negative ones, so a door swung to 270 reads as -90 and
        // can be compared with EXPECT_NEAR.
        float y = find(name).eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // Sets the flags directly, without keys or presses: no padlock drops and no indicator changes,
    // which keeps the main door tests apart from the lock tests.
    void openEveryLock() {
        for (auto& entry : locks().DoorCon) entry.lockUnlock = true;
    }
};

TEST_F(DetectionTest, StartNamesThePlayerAndHangsTheCrosshairOnIt) {
    EXPECT_EQ(player().tag(), "Player");
    engine::SceneObject* crosshair = det().CrosshairTemplateInstance;
    ASSERT_NE(crosshair, nullptr);
    EXPECT_EQ(crosshair->parent(), &player());
    EXPECT_TRUE(crosshair->activeInHierarchy());
    // "AAA" is logged when the template is absent, as the second half of this test shows, so the
    // complete room must not log it.
    EXPECT_FALSE(logged("AAA"));

    using scene::json;
    // An object with another name, no tag and no crosshair template: the controller has to supply
    // the name and the tag itself, and report the missing template without failing the load.
    json hero = scene::object("Hero", scene::vec(0, 0, 0), json::array({json{{"type", "Detection"}}}));
    load(json::array({scene::floor(), hero}));
    frames(3);
    engine::SceneObject* renamed = world().find("Player");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->tag(), "Player");
    EXPECT_TRUE(logged("<color=yellow><b>No CrosshairTemplate was found.</b></color>"));
    EXPECT_TRUE(logged("AAA"));
}

TEST_F(DetectionTest, TheAimTableRowByRow) {
    struct Spot {
        // A place to aim from: the x of the target and the distance from its face, as aimAt takes
        // them.
        float x, distance;
    };
    // The two reference aims. The crate gives neither cue, and the key at 0.9 m gives both, so
    // either can serve as the opposite of what a row expects.
    const Spot crate{kCrate, 2}, keyNear{kKey0, 0.9f}, keyFar{kKey0, 1.5f};
    using Setup = std::function<void(DetectionTest&)>;
    const Setup none = [](DetectionTest&) {};
    // Marks key 0 as held in the lock list only; the key object stays in the room, so keyNear
    // still works as a green starting aim.
    const Setup key0 = [](DetectionTest& t) { t.locks().DoorCon[0].keyPick = true; };
    // Entry 2 of the lock list belongs to the digital lock, and its keyPick stands for holding the
    // code item.
    const Setup codeItem = [](DetectionTest& t) { t.locks().DoorCon[2].keyPick = true; };
    const Setup allOpen = [](DetectionTest& t) { t.openEveryLock(); };
    const Setup noLocks = [](DetectionTest& t) { t.locks().DoorCon.clear(); };
    // One row: the set-up, the aim held beforehand, the aim under test, and the cues expected from
    // it. green is the crosshair and button is the touch button; they are separate because a door
    // at 3 m gives the first without the second.
    struct Case {
        const char* what;
        Setup setup;
        Spot before, target;
        bool green, button;
    };
    // The cue tells the truth: green and the button only where a press acts (a door also
    // swings from farther than its button shows).
    const Setup codeItemUsed = [](DetectionTest& t) {
        // The item still counts as picked here, so it is the open lock alone that must turn the
        // cue off.
        t.locks().DoorCon[2].keyPick = true;
        t.locks().DoorCon[2].lockUnlock = true;
    };
    const Case cases[] = {
        {"a key 1.5 m away", none, keyNear, keyFar, false, false},
        {"a key 0.9 m away", none, crate, keyNear, true, true},
        {"a padlock 2.5 m away with its key held", key0, crate, {kPadlock0, 2.5f}, true, true},
        {"a padlock whose key is not held", none, keyNear, {kPadlock0, 2.5f}, false, false},
        {"a padlock beyond 3 m", key0, keyNear, {kPadlock0, 3.5f}, false, false},
        {"the digital lock within 3 m with the code item held", codeItem, crate, {kDigital, 2.5f}, true, true},
        {"the digital lock within 3 m without the code item", none, keyNear, {kDigital, 2.5f}, false, false},
        {"the digital lock once the code item is used", codeItemUsed, keyNear, {kDigital, 2.5f}, false, false},
        {"the digital lock beyond 3 m", codeItem, keyNear, {kDigital, 3.5f}, false, false},
        {"the main door before every lock is open", none, keyNear, {kMainDoor, 0.9f}, false, false},
        {"the main door with one lock still closed",
         [](DetectionTest& t) {
             // The order matters: everything is opened first and entry 3 closed again, leaving
             // exactly one closed lock.
             t.openEveryLock();
             t.locks().DoorCon[3].lockUnlock = false;
         },
         keyNear,
         {kMainDoor, 0.9f},
         false,
         false},
        {"the main door once every lock is open", allOpen, crate, {kMainDoor, 0.9f}, true, true},
        {"the open main door 2 m away", allOpen, keyNear, {kMainDoor, 2}, false, false},
        {"an empty lock list never opens the main door", noLocks, keyNear, {kMainDoor, 0.9f}, false, false},
        {"a door 3 m away", none, keyNear, {kDoor, 3}, true, false},
        {"a door 0.9 m away", none, crate, {kDoor, 0.9f}, true, true},
        {"a drawer with its control", none, crate, {kDrawer, 2}, true, true},
        {"the injection gun 3.9 m away", none, crate, {kGun, 3.9f}, true, true},
        {"anything else", none, keyNear, crate, false, false},
        {"a key named by no lock index counts as anything else", none, keyNear, {kMisnamedKey, 0.9f}, false, false},
    };
    // Rows that expect a green crosshair and a button start from the crate, and rows that expect
    // neither start from the near key, so a cue left over from the earlier aim cannot pass as the
    // right answer. The door at 3 m starts from the key as well: there it is the button that has
    // to go out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reload();
        c.setup(*this);
        aimAt(c.before.x, c.before.distance);
        // Two frames let the first aim settle: one for the ray result and one for the crosshair
        // and button, which follow it a frame later.
        frames(2);
        aimAt(c.target.x, c.target.distance);
        frames(1);
        // The controller's flags change in the very frame of the new aim; the picture and the
        // touch zone are checked only after one more frame.
        EXPECT_EQ(det().aimAlert, c.green);
        EXPECT_EQ(det().objectHit, c.button);
        frames(1);
        EXPECT_EQ(crosshairGreen(), c.green) << "the crosshair follows a frame later";
        EXPECT_EQ(buttonShown(), c.button) << "the button follows a frame later";
    }
    // The misnamed key was aimed at for two frames in its row, yet the line appears once, so the
    // report is not repeated every frame.
    EXPECT_EQ(loggedCount("Detection: 'x' (tag \"Key\") is not an index of the lock list"), 1);

    // Empty space beyond Reach: nothing a press would act on.
    aimAt(keyNear.x, keyNear.distance);
    // Brings both cues on first, so that their going out below is a real change.
    frames(2);
    ASSERT_TRUE(crosshairGreen() && buttonShown());
    lookAway();
    frames(2);
    EXPECT_FALSE(crosshairGreen());
    EXPECT_FALSE(buttonShown());
}

TEST_F(DetectionTest, AKeyIsPickedUpFromOneMetreThroughTheActionZone) {
    // Three held frames at 1.5 m must leave the key alone, so reach is tested with the input truly
    // active and not merely with the cue off.
    aimAt(kKey0, 1.5f);
    hold(true);
    frames(3);
    hold(false);
    frames(1);
    EXPECT_TRUE(shown("Keys/0")) << "out of reach at 1.5 m";
    EXPECT_FALSE(locks().DoorCon[0].keyPick);

    aimAt(kKey0, 0.9f);
    frames(1);
    // The zone lags the aim by one frame, so right after the first frame it is still hidden; a
    // touch posted now would come too early.
    EXPECT_FALSE(buttonShown());
    frames(1);
    ASSERT_TRUE(buttonShown()) << "shown from the next frame on";
    engine::Vec2 zone = controls().zoneScreenRect(engine::TouchControls::kActionZone).centre();
    // Uses a touch on the zone's centre where other tests use key E, so this covers the path from
    // finger through zone to the controller.
    host().input().postPointer({0, engine::PointerPhase::Down, zone});
    frames(1);
    // The flag follows the input: set in the frame of the touch and cleared again in the frame
    // after the finger lifts.
    EXPECT_TRUE(det().buttonHit);
    EXPECT_FALSE(shown("Keys/0"));
    EXPECT_TRUE(shown("Canvas/KeyIcons/0"));
    EXPECT_TRUE(locks().DoorCon[0].keyPick);
    // With only indicator 0 shown, the lookup by indicator gives 0.
    EXPECT_EQ(det().WhichIPick(), 0);
    host().input().postPointer({0, engine::PointerPhase::Up, zone});
    frames(1);
    EXPECT_FALSE(det().buttonHit);
}

TEST_F(DetectionTest, APadlockOpensWithItsKeyAndDropsAndGoes) {
    aimAt(kKey0, 0.9f);
    press();
    ASSERT_TRUE(shown("Canvas/KeyIcons/0"));

    // Holding key 0 must not open padlock 1; the lock's own entry decides, not the mere fact that
    // some key is held.
    aimAt(kPadlock1, 2.5f);
    press();
    EXPECT_FALSE(locks().DoorCon[1].lockUnlock) << "key 1 is not held";
    EXPECT_TRUE(get<engine::Rigidbody>("Padlocks/1").isKinematic);

    aimAt(kPadlock0, 2.5f);
    press();
    EXPECT_FALSE(shown("Canvas/KeyIcons/0"));
    EXPECT_TRUE(locks().DoorCon[0].lockUnlock);
    // A kinematic body ignores gravity; once the flag is off the physics world takes the padlock,
    // which the height check after a second confirms.
    EXPECT_FALSE(get<engine::Rigidbody>("Padlocks/0").isKinematic);
    seconds(1);
    EXPECT_LT(find("Padlocks/0").position().y, 0.5f) << "it falls";
    // 1 + 3.8 = 4.8 s after the drop the padlock still exists; a further 0.3 s takes the time to
    // 5.1 s, past its removal at 5 s.
    seconds(3.8f);
    EXPECT_NE(world().find("Padlocks/0"), nullptr);
    seconds(0.3f);
    EXPECT_EQ(world().find("Padlocks/0"), nullptr) << "removed 5 s after the drop";
}

TEST_F(DetectionTest, TheCodeItemOpensTheDigitalLockAndHidesOnlyItsOwnIndicator) {
    // Takes an ordinary key and the code item, so that two indicators are lit and hiding the wrong
    // one would show.
    for (float x : {kKey0, kKey2}) {
        aimAt(x, 0.9f);
        press();
    }
    ASSERT_TRUE(shown("Canvas/KeyIcons/0"));
    ASSERT_TRUE(shown("Canvas/KeyIcons/2"));

    // The same press with the same item held does nothing at 3.5 m, which leaves distance as the
    // only difference from the press that follows.
    aimAt(kDigital, 3.5f);
    press();
    EXPECT_FALSE(shown("DigitalLock/GreenMeter")) << "beyond 3 m";

    aimAt(kDigital, 2.5f);
    // Held for five frames: the extra frames must not use up key 0 or hide its indicator after the
    // lock has opened.
    hold(true);
    frames(5);
    hold(false);
    frames(1);
    EXPECT_TRUE(shown("DigitalLock/GreenMeter"));
    EXPECT_TRUE(locks().DoorCon[2].lockUnlock);
    EXPECT_FALSE(shown("Canvas/KeyIcons/2"));
    EXPECT_TRUE(shown("Canvas/KeyIcons/0")) << "the key still held keeps its indicator";
    // Indicator 2 is gone and 0 remains, so the lookup gives 0; once padlock 0 has used that key
    // as well, no indicator is left and it gives -1.
    EXPECT_EQ(det().WhichIPick(), 0);

    aimAt(kPadlock0, 2.5f);
    press();
    EXPECT_TRUE(locks().DoorCon[0].lockUnlock);
    EXPECT_EQ(det().WhichIPick(), -1);
}

TEST_F(DetectionTest, TheMainDoorSwingsFromOneMetreOnlyOnceEveryLockIsOpen) {
    float closed = yaw("MainDoor");
    aimAt(kMainDoor, 0.9f);
    // Ten held frames against the closed locks: the door must not creep by even a little, hence
    // the exact comparison with the starting yaw.
    hold(true);
    frames(10);
    hold(false);
    frames(1);
    EXPECT_FLOAT_EQ(yaw("MainDoor"), closed);
    EXPECT_TRUE(shown("Canvas/Locked")) << "a try at the locked door shows the notice";
    // Waiting past the notice's time makes sure that a notice seen at the end of the test could
    // only come from the later presses.
    seconds(2.1f);
    EXPECT_FALSE(shown("Canvas/Locked"));

    openEveryLock();
    // The locks no longer stand in the way, so this press isolates the distance rule.
    aimAt(kMainDoor, 2);
    press();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(yaw("MainDoor"), closed) << "beyond 1 m it stays";

    aimAt(kMainDoor, 0.9f);
    press();
    // RotationPending is true while the swing runs and false once it has ended; half a second is
    // enough for the full 90 degrees.
    EXPECT_TRUE(door("MainDoor").RotationPending);
    EXPECT_TRUE(get<engine::AudioSource>("Player").isPlaying()) << "the door sound";
    seconds(0.5f);
    EXPECT_NEAR(yaw("MainDoor"), -90, 0.01f);
    EXPECT_FALSE(door("MainDoor").RotationPending);
    EXPECT_FALSE(shown("Canvas/Locked"));
}

TEST_F(DetectionTest, ADoorThreeMetresAwayMovesWhileTheActionKeyIsHeld) {
    aimAt(kDoor, 3);
    frames(2);
    // The key is up again after one frame, yet the swing runs on to its end. The button stays
    // hidden at this distance, so the press has to come from the hardware key.
    press();
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(door("BedroomDoor").RotationPending);
    seconds(0.5f);
    EXPECT_NEAR(yaw("BedroomDoor"), -90, 0.01f);
}

TEST_F(DetectionTest, APressSwingsADoorOnceHoweverLongItIsHeld) {
    // Aimed next to the hinge, the ray meets the door at either end and on the way.
    aimAt(17.52f, 0.9f);
    hold(true);
    frames(1);
    // Taken after the first held frame, when the swing has begun. A second swing started by the
    // same press would raise the count over the next five frames.
    size_t running = world().liveSequenceCount();
    frames(5);
    EXPECT_EQ(world().liveSequenceCount(), running) << "no further movement while the press is held";
    // Long enough for a door that reacted to the held key again to swing back, which the check for
    // -90 would catch.
    seconds(3);
    EXPECT_NEAR(yaw("BedroomDoor"), -90, 0.01f) << "open, and it stays open";
    hold(false);
    frames(1);
    press();
    seconds(1);
    EXPECT_NEAR(yaw("BedroomDoor"), 0, 0.01f) << "the next press shuts it";
}

TEST_F(DetectionTest, APressOnADrawerReachesItsControlAndItCarriesWhatLiesInIt) {
    auto& drawer = get<engine::Animator>("Drawer");
    engine::SceneObject& key = find("Keys/1");
    Vec3 inTray = find("Drawer").position() + Vec3(0, 0.5f, 0);
    // The key is moved into the tray by hand, half a metre above the drawer's origin, before the
    // drawer is opened.
    key.setPosition(inTray);
    aimAt(kDrawer, 2);
    hold(true);
    frames(60);  // held for a second: one press
    EXPECT_EQ(drawer.currentStateName(), "Drawer_Open");
    // Being carried means being reparented to the moving box; the key then travels with it, 0.4 m
    // along z.
    EXPECT_EQ(key.parent(), &find("Drawer/Box")) << "the key lying in the tray goes with it";
    EXPECT_NEAR(key.position().z, inTray.z + 0.4f, 0.01f);
    hold(false);
    frames(1);
    press();
    seconds(1);
    EXPECT_EQ(drawer.currentStateName(), "Drawer_Closed");
    EXPECT_FALSE(find("Keys/0").parent() == &find("Drawer/Box")) << "what lies elsewhere stays";
}

TEST_F(DetectionTest, WhatAPressWouldTakeIsOutlined) {
    // The outline component is there from the start; aiming only switches its constant flag, so
    // the pointer stays good through the test.
    auto* outline = find("Keys/0").getComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->constant) << "not until it is aimed at";
    aimAt(kKey0, 1.5f);
    frames(2);
    EXPECT_FALSE(outline->constant) << "out of reach";
    aimAt(kKey0, 0.9f);
    frames(2);
    EXPECT_TRUE(outline->constant);
    lookAway();
    frames(2);
    EXPECT_FALSE(outline->constant);
}

TEST_F(DetectionTest, TheThrowLaunchesTheDartAtTenMetresASecondAndTheGunGoesThreeSecondsLater) {
    aimAt(kGun, 3.9f);
    press();
    EXPECT_FALSE(shown("GunOnTable"));
    EXPECT_TRUE(shown("Player/Eyes/Gun"));
    EXPECT_TRUE(shown("Canvas/BtnInjection"));

    // Turned away from the table's direction, so a launch along a fixed world axis +z would not
    // match the expected velocity along +x.
    player().setRotation(engine::euler(0, 90, 0));  // facing +x
    frames(1);
    get<engine::Button>("Canvas/BtnInjection").click();
    engine::SceneObject* dart = world().find("DartSpawn(Clone)");
    ASSERT_NE(dart, nullptr);
    // The launched dart has no parent, so turning the player or hiding the gun does not drag it
    // along.
    EXPECT_EQ(dart->parent(), nullptr);
    EXPECT_TRUE(dart->activeInHierarchy());
    auto* body = dart->getComponent<engine::Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_LT(glm::length(body->velocity() - Vec3(10, 0, 0)), 1e-3f);
    EXPECT_FALSE(shown("Player/Eyes/Gun/Dart"));
    EXPECT_FALSE(shown("Canvas/BtnInjection"));
    Vec3 from = dart->position();
    seconds(0.5f);
    // 10 m/s for 0.5 s gives 5 m along x, and z must not drift.
    EXPECT_NEAR(dart->position().x - from.x, 5, 0.1f);
    EXPECT_NEAR(dart->position().z, from.z, 1e-3f);

    // 0.5 + 2.3 = 2.8 s after the throw the gun is still in hand; another 0.3 s makes 3.1 s and it
    // is gone.
    seconds(2.3f);
    EXPECT_TRUE(shown("Player/Eyes/Gun"));
    seconds(0.3f);
    EXPECT_FALSE(shown("Player/Eyes/Gun")) << "gone 3 s after the throw";
    // The dart in the gun is switched on again although the gun itself is hidden, so the gun is
    // complete the next time it is shown.
    EXPECT_TRUE(shown("Player/Eyes/Gun/Dart"));
}

TEST_F(DetectionTest, AShovedStoolCallsTheChosenVariant) {
    // Maps the selected item to the one figure that should hear the stool; item 3 alerts none of
    // them.
    struct Case {
        int item;
        const char* alerted;  // nullptr: none
    };
    const Case cases[] = {{0, "Vormel1"}, {1, "Vormel2"}, {2, "Vormel3"}, {3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Stored before the reload, so that the freshly started room already finds this choice.
        Preferences::Instance().setItemselected(c.item);
        reload();
        player().setPosition(Vec3(-6, 0, -1.5f));
        frames(1);
        // The push speed depends on the frame time, so it is read from the running clock: a frame
        // of 0.02 s would give 20 * 0.02 = 0.4 m/s.
        float dt = context().time.deltaTime();
        // Moves the character controller itself, since the push comes from its collision with the
        // stool; setting the position would skip that contact.
        get<engine::CharacterController>("Player").move(Vec3(0, 0, 1));
        EXPECT_NEAR(get<engine::Rigidbody>("Stool").velocity().z, 20 * dt, 1e-3f);
        EXPECT_TRUE(get<engine::AudioSource>("Player").isPlaying());
        Vec3 stool = find("Stool").position();
        for (const char* v : {"Vormel1", "Vormel2", "Vormel3"}) {
            auto& agent = get<engine::NavMeshAgent>(v);
            // An agent counts as alerted if it has a destination within 0.3 m of the stool on x
            // and on z. Height is left out.
            bool alerted = runtime::NavigationAccess::state(agent).hasDestination &&
                           std::abs(agent.destination().x - stool.x) < 0.3f && std::abs(agent.destination().z - stool.z) < 0.3f;
            // The null check comes first because comparing a std::string with a null pointer is
            // undefined; for item 3 the expectation is therefore false for all three.
            EXPECT_EQ(alerted, c.alerted && std::string(v) == c.alerted) << v;
        }
    }
}

TEST_F(DetectionTest, AScareShowsItsFigureForTwoSeconds) {
    struct Case {
        const char* trigger;
        const char* figure;
        const char* start;
    };
    const Case cases[] = {{"Scare1", "Scares/Figure1", "Scares/Start1"}, {"Scare2", "Scares/Figure2", "Scares/Start2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        reload();
        Vec3 at = find(c.trigger).position();
        // Stands the player on the floor at the trigger's x and z, whatever height the trigger's
        // centre has.
        player().setPosition(Vec3(at.x, 0, at.z));
        frames(2);
        ASSERT_TRUE(shown(c.figure));
        seconds(1);
        EXPECT_LT(find(c.figure).position().z, find(c.start).position().z - 1) << "it runs";
        // 1 + 0.85 = 1.85 s after the first checks the figure is still there; 0.2 s more passes
        // the two-second mark.
        seconds(0.85f);
        EXPECT_TRUE(shown(c.figure));
        seconds(0.2f);
        EXPECT_FALSE(shown("Scares/Figure1"));
        EXPECT_FALSE(shown("Scares/Figure2"));
        // The figure goes back to its starting point after it is hidden, and the comparison is
        // exact because the position is set, not approached.
        EXPECT_EQ(find(c.figure).position(), find(c.start).position());
        EXPECT_FALSE(GameManager::isLevelComplete);
    }
}

TEST_F(DetectionTest, TheExitTriggerCompletesTheLevel) {
    // First shows that the level does not complete by itself while the player stands elsewhere.
    frames(3);
    EXPECT_FALSE(GameManager::isLevelComplete);
    Vec3 at = find("Exit").position();
    player().setPosition(Vec3(at.x, 0, at.z));
    frames(2);
    EXPECT_TRUE(GameManager::isLevelComplete);
    EXPECT_FALSE(shown("Scares/Figure1"));
    EXPECT_FALSE(shown("Scares/Figure2"));
}

TEST_F(DetectionTest, DrawerHandlersIndicatorsAndTheLockedNotice) {
    auto& drawer = get<engine::Animator>("Drawer");
    EXPECT_FALSE(det().DrawerOpen(&drawer));
    EXPECT_TRUE(logged("False"));
    // The handlers only raise their parameter; the drawer's controller decides the rest.
    det().Drawer_Open(&drawer);
    EXPECT_TRUE(drawer.GetBool("on"));
    // The raised parameter moves the controller to its open state only as frames run, so asking
    // straight away would be too early.
    frames(2);
    EXPECT_TRUE(det().DrawerOpen(&drawer));
    EXPECT_TRUE(logged("True"));
    det().Drawer_Close(&drawer);
    EXPECT_TRUE(drawer.GetBool("off"));
    seconds(0.6f);
    EXPECT_FALSE(det().DrawerOpen(&drawer));

    struct Case {
        std::vector<int> shownIndicators;
        int first;
    };
    // With several indicators lit the lowest index wins: {1, 2} gives 1. With none lit the answer
    // is -1.
    const Case cases[] = {{{}, -1}, {{3}, 3}, {{1, 2}, 1}, {{0, 3}, 0}};
    for (const Case& c : cases) {
        // Clears all four first, because the cases share one room and an indicator left on by the
        // last case could win.
        for (int i = 0; i < 4; ++i) find("Canvas/KeyIcons/" + std::to_string(i)).setActive(false);
        for (int i : c.shownIndicators) find("Canvas/KeyIcons/" + std::to_string(i)).setActive(true);
        EXPECT_EQ(det().WhichIPick(), c.first);
    }

    // Runs the notice with its own duration of 1.5 s: shown at once, still there at 1.4 s and gone
    // at 1.6 s.
    det().startSequence(det().offDoor(1.5f));
    EXPECT_TRUE(shown("Canvas/Locked"));
    seconds(1.4f);
    EXPECT_TRUE(shown("Canvas/Locked"));
    seconds(0.2f);
    EXPECT_FALSE(shown("Canvas/Locked"));
}

// What the controller sets itself while it runs (a flag of the frame, the crosshair it makes
// at start) is run-time state: a scene that sets it is refused, naming the field.
class DetectionScene : public WorldFixture {};

TEST_F(DetectionScene, RunTimeStateIsReadOnlyToScenes) {
    struct Case {
        const char* name;
        const char* scene;
        const char* error;
    };
    // The second scene gives the same valid reference to a field a scene may set and to the one it
    // may not, so the refusal can only concern the latter. The first scene also checks the nested
    // object path in the message.
    const Case cases[] = {
        {"FrameFlag",
         R"({"objects":[{"name":"FPSPlayer","children":[{"name":"Player","components":[{"type":"Detection","buttonHit":true}]}]}]})",
         "scene 'Test': object 'FPSPlayer/Player': component Detection: field 'buttonHit' is run-time state that "
         "Detection sets itself; a scene cannot set it"},
        {"ObjectMadeAtStart",
         R"({"objects":[{"name":"Cross"},{"name":"P","components":[{"type":"Detection","CrosshairTemplate":"@Cross",)"
         R"("CrosshairTemplateInstance":"@Cross"}]}]})",
         "object 'P': component Detection: field 'CrosshairTemplateInstance' is run-time state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The load must fail as a whole, and the reason is then read from lastLoadError.
        EXPECT_FALSE(world().loadSceneTextNow("Test", c.scene));
        std::string error = world().lastLoadError();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
