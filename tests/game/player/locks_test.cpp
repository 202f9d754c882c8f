// The main door's lock list (tests/fixtures/lock_list.json): key placement, unlocking,
// dropping padlocks and the digital lock.
#include "game/player/DoorLockController.h"
#include "tests/fixtures/world_fixture.h"

// Exercises a lock list loaded from a fixture, where each entry holds its own key and its unlock
// and pick-up flags. Loading and one frame are enough to place the keys, so the first test can
// check positions before calling anything. The other tests call the controller directly and read
// the result from the entries, the scene objects or the log. Those on padlocks also let time run
// to either side of the five-second removal.
class LocksTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        loadFixture("lock_list.json");
        frames(1);
    }
    DoorLockController& locks() { return get<DoorLockController>("Locks"); }
};

TEST_F(LocksTest, KeysArePlacedOnAnyPointButTheLast) {
    EXPECT_TRUE(find("Keys/0").activeSelf());
    EXPECT_EQ(find("Keys/1").position(), find("Points/D").position()) << "[D, E] always gives D";
    EXPECT_EQ(find("Keys/2").position(), find("Points/F").position()) << "a single point is used";
    EXPECT_EQ(find("Keys/3").position(), engine::Vec3(7, 7, 7)) << "without points the key stays where it was put";
    EXPECT_TRUE(find("Keys/3").activeSelf());
    // Points at x = 1 and x = 2 may be drawn and the one at x = 3 may not. With an even choice 400
    // draws give about 200 each with a standard deviation of 10, so the bound of 150 leaves five
    // deviations of room.
    int atA = 0, atB = 0;
    for (int i = 0; i < 400; ++i) {
        locks().ShuffleKeyLocation(nullptr, 3, 0);
        float x = find("Keys/0").position().x;
        atA += x == 1;
        atB += x == 2;
        ASSERT_NE(x, 3) << "never the last point";
    }
    // Every draw landed on one of the two points, so the key was never left anywhere else.
    EXPECT_EQ(atA + atB, 400);
    EXPECT_GT(atA, 150);
    EXPECT_GT(atB, 150);
}

TEST_F(LocksTest, UnlockMarksOnlyItsEntry) {
    locks().Unlock(1);
    // Unlocking twice must leave the flag set, which a toggle would not.
    locks().Unlock(1);
    EXPECT_TRUE(locks().DoorCon[1].lockUnlock);
    EXPECT_FALSE(locks().DoorCon[0].lockUnlock);
    // The list has entries 0 to 3, so index 7 must end in a log line rather than an access past
    // the list.
    locks().Unlock(7);
    EXPECT_TRUE(logged("DoorLockController.Unlock: no lock 7 in a list of 4"));
}

TEST_F(LocksTest, TheDigitalLockOpensOnlyWithItsCodeItem) {
    // Without the picked-up code item the call changes neither the meter nor the flag. The second
    // call below succeeds only because keyPick was set in between.
    locks().DegitalLockUnlock();
    EXPECT_FALSE(find("MainDoor/GreenMeter").activeSelf());
    EXPECT_FALSE(locks().DoorCon[2].lockUnlock);
    locks().DoorCon[2].keyPick = true;
    locks().DegitalLockUnlock();
    EXPECT_TRUE(find("MainDoor/GreenMeter").activeSelf());
    EXPECT_TRUE(locks().DoorCon[2].lockUnlock);
}

TEST_F(LocksTest, ADroppedPadlockFallsAndGoesFiveSecondsAfterTheFirstDrop) {
    auto& body = get<engine::Rigidbody>("MainDoor/0");
    // The five seconds count from this call.
    locks().DropLock(&body);
    EXPECT_FALSE(body.isKinematic);
    seconds(1);
    EXPECT_LT(find("MainDoor/0").position().y, 0.6f) << "falling";
    // These calls come between about 1 s and 2 s after the first drop. If each one restarted the
    // countdown, the padlock would last until about 7 s and the final check would fail.
    for (int i = 0; i < 60; ++i) {
        locks().DropLock(&body);  // a held press: once per frame
        frames(1);
    }
    // Brings the total to about 4.9 s, just before removal; the next 0.2 s carries it to about 5.1
    // s. From there body refers to a removed component and must not be used.
    seconds(2.9f);
    EXPECT_NE(world().find("MainDoor/0"), nullptr);
    seconds(0.2f);
    EXPECT_EQ(world().find("MainDoor/0"), nullptr);
}

TEST_F(LocksTest, PadlocksMadeAfterARemovedOneDropToo) {
    // Each new padlock may take the memory of the one removed before it; each still falls
    // at its first drop and goes 5 s later.
    locks().DropLock(&get<engine::Rigidbody>("MainDoor/0"));
    seconds(5.1f);
    ASSERT_EQ(world().find("MainDoor/0"), nullptr);
    // Several rounds give the allocator repeated chances to reuse an address. Bookkeeping by
    // pointer that outlived its padlock would take the new one for already dropped and leave it
    // hanging.
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* padlock = world().createObject("New", &find("MainDoor"));
        padlock->setTag("Lock");
        padlock->setPosition({0, 1.2f, 0});
        padlock->addComponent<engine::BoxCollider>()->size = {0.2f, 0.3f, 0.1f};
        auto* body = padlock->addComponent<engine::Rigidbody>();
        // Held in place until the drop, so the check after DropLock can see the change.
        body->setKinematic(true);
        frames(1);
        locks().DropLock(body);
        EXPECT_FALSE(body->isKinematic) << "padlock " << i;
        seconds(4.9f);
        EXPECT_NE(world().find("MainDoor/New"), nullptr) << "padlock " << i;
        seconds(0.2f);
        EXPECT_EQ(world().find("MainDoor/New"), nullptr) << "padlock " << i;
    }
}

TEST_F(LocksTest, AMisspeltEntryFieldIsASceneError) {
    std::string bad = R"({ "objects": [ { "name": "Locks", "components": [ { "type": "DoorLockController",
        "DoorCon": [ { "keypoints": [] } ] } ] } ] })";
    // The field name differs from the expected one only in case, and the whole load must be
    // refused instead of the field being skipped.
    EXPECT_FALSE(world().loadSceneTextNow("Bad", bad));
    EXPECT_NE(world().lastLoadError().find("unknown field 'keypoints'"), std::string::npos) << world().lastLoadError();
    EXPECT_NE(world().find("Locks"), nullptr) << "the scene that was open stays";
}
