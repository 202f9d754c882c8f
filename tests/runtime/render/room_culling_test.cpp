// Rooms and portals in a real world: three rooms in a row, A, B and C (x 0..4, 4..8 and
// 8..12), a doorway from A to B near one side wall with a door in it, one from B to C near
// the other. Which rooms an eye sees, and which rooms a box belongs to.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object.h"
#include "engine/render.h"
#include "runtime/render/room_culling.h"
#include "tests/support/host_fixture.h"

namespace {

using engine::Vec3;
using runtime::RoomCulling;
using runtime::RoomMask;

// One bit per room of SetUp, so an expected set of rooms is written by joining them with |.
constexpr RoomMask A = 1, B = 2, C = 4;

class RoomCullingTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject* r = world().createObject(std::string("Room") + char('A' + i));
            // Centres at x 2, 6 and 10 with a width of 4 make neighbours share the planes x = 4
            // and x = 8; z runs from -2 to 2 and y from 0 to 3.
            r->setPosition(Vec3(2 + 4 * i, 1.5f, 0));
            r->addComponent<engine::Room>()->size = Vec3(4, 3, 4);
        }
        portal("AB", Vec3(4, 1, -1.5f), "DoorAB");
        portal("BC", Vec3(8, 1, 1.5f), "");
        door = world().createObject("DoorAB");
        door->setPosition(Vec3(4, 1, -1.5f));
        door->setEulerAngles(Vec3(0, 90, 0));
        // Slightly narrower than the portal's 1.4 and as high; the yaw of 90 lays the width along
        // z, across the opening.
        door->setLocalScale(Vec3(1.3f, 2, 0.08f));
        door->addComponent<engine::MeshRenderer>();
    }
    void portal(const std::string& name, Vec3 at, const std::string& doorName) {
        engine::SceneObject* p = world().createObject(name);
        p->setPosition(at);
        // Turned so that the width runs along z, in the plane between two rooms: AB spans z -2.2
        // to -0.8, BC 0.8 to 2.2.
        p->setEulerAngles(Vec3(0, 90, 0));
        auto* c = p->addComponent<engine::Portal>();
        c->size = engine::Vec2(1.4f, 2);
        c->door = doorName;
    }
    // `towards` is a direction, not a point; it needs no unit length but must not be vertical, as
    // the up vector is y.
    RoomMask seen(Vec3 eye, Vec3 towards) {
        // Gathered anew on each call, since the tests turn or hide things between calls.
        culling.gather(world());
        glm::mat4 viewProj =
            glm::perspective(glm::radians(60.0f), 16.0f / 9, 0.05f, 50.0f) * glm::lookAt(eye, eye + towards, Vec3(0, 1, 0));
        return culling.visible(eye, viewProj);
    }

    engine::SceneObject* door = nullptr;
    RoomCulling culling;
};

TEST_F(RoomCullingTest, EyesSeeTheirRoomAndWhatOpenDoorwaysShow) {
    // Why C stays hidden from inA: sight lines through AB's edges leave z = -1.5 by 0.7 over 2 m,
    // so at x = 8 they reach only z = 0.6, short of BC's edge at 0.8.
    const Vec3 inA(2, 1.5f, -1.5f), inB(6, 1.5f, -1.5f), east(1, 0, 0), west(-1, 0, 0);
    struct Case {
        const char* what;
        bool doorShut;
        Vec3 eye, towards;
        RoomMask expected;
    } cases[] = {
        {"door shut: the eye's room alone", true, inA, east, A},
        {"door open: B, but not C, whose doorway lies outside the one to B", false, inA, east, A | B},
        {"door open, looking away", false, inA, west, A},
        {"from B towards C's doorway", false, inB, Vec3(1, 0, 1.2f), B | C},
        {"from B back through the open door", false, inB, west, A | B},
        {"from B back at the shut door", true, inB, west, B},
        {"from outside every room: the outside, which no doorway joins", false, Vec3(-5, 1.5f, 0), east, RoomCulling::kOutside},
    };
    for (const Case& c : cases) {
        // Set for every case, so none depends on the one before. At yaw 0 only the door's
        // thickness stands in the opening.
        door->setEulerAngles(Vec3(0, c.doorShut ? 90 : 0, 0));  // open: turned across the opening
        EXPECT_EQ(seen(c.eye, c.towards), c.expected) << c.what;
    }
    // A hidden door shuts nothing.
    door->setEulerAngles(Vec3(0, 90, 0));
    // Still at the shut angle, so only its being inactive can open the view.
    door->setActive(false);
    EXPECT_EQ(seen(inA, east), A | B);
}

TEST_F(RoomCullingTest, BoxesBelongToTheRoomsTheyOverlap) {
    culling.gather(world());
    // Touching a side is not enough for a box with depth, but one of no thickness lying in the
    // shared plane belongs to both rooms.
    struct Case {
        const char* what;
        Vec3 lo, hi;
        RoomMask expected;
    } cases[] = {
        {"a table in B", Vec3(5, 0, -1), Vec3(6, 1, 0), B},
        {"the wall between A and B", Vec3(3.9f, 0, -2), Vec3(4.1f, 3, 2), A | B},
        {"B's floor, touching A's side", Vec3(4, 0, -2), Vec3(8, 0, 2), B},
        {"a picture flat on the wall between B and C", Vec3(8, 1, 0), Vec3(8, 2, 1), B | C},
        {"the ground under everything", Vec3(-20, 0, -20), Vec3(20, 0, 20), A | B | C | RoomCulling::kOutside},
        {"a tree outside", Vec3(-6, 0, 0), Vec3(-5, 4, 1), RoomCulling::kOutside},
    };
    for (const Case& c : cases) EXPECT_EQ(culling.maskOf(c.lo, c.hi), c.expected) << c.what;
}

TEST_F(RoomCullingTest, WithoutRoomsEverythingIsSeen) {
    for (const char* name : {"RoomA", "RoomB", "RoomC"}) world().find(name)->setActive(false);
    EXPECT_EQ(seen(Vec3(2, 1.5f, 0), Vec3(1, 0, 0)), RoomCulling::kAll);
    // Relies on the gather done inside seen() just above.
    EXPECT_EQ(culling.maskOf(Vec3(0), Vec3(1)), RoomCulling::kAll);
}

}  // namespace
