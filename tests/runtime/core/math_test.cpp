// Rotations with the engine's conventions: axes, Euler order, composition, equality,
// interpolation and move-towards.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/math.h"
#include "runtime/core/world_core.h"

namespace {

using engine::Quat;
using engine::Vec3;

void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Left-handed, +y up, +z forward, +x right; positive angles turn clockwise along the axis.
TEST(Rotations, AxesAndTurnDirections) {
    struct Case {
        Quat rotation;
        Vec3 in, out;
    };
    const Case cases[] = {
        {engine::angleAxis(90, {0, 1, 0}), {0, 0, 1}, {1, 0, 0}},  // seen from above: to the right
        {engine::angleAxis(-90, {0, 1, 0}), {0, 0, 1}, {-1, 0, 0}},
        {engine::angleAxis(90, {1, 0, 0}), {0, 0, 1}, {0, -1, 0}},  // positive pitch looks down
        {engine::angleAxis(90, {0, 0, 1}), {1, 0, 0}, {0, 1, 0}},   // positive roll lifts the right
        {engine::euler(0, 90, 0), {0, 0, 1}, {1, 0, 0}},
        {engine::lookRotation({1, 0, 0}), {0, 0, 1}, {1, 0, 0}},
        {engine::lookRotation({0, 0, -1}), {1, 0, 0}, {-1, 0, 0}},
        {engine::identityRotation(), {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        expectNear(engine::rotate(c.rotation, c.in), c.out);
    }
}

// Euler angles apply z, then x, then y, and read back in 0..360.
TEST(Rotations, EulerOrderAndReadBack) {
    struct Case {
        Vec3 set, read;
    };
    const Case cases[] = {
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},
        {{30, 200, 300}, {30, 200, 300}},
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 45, 0}, {270, 45, 0}},  // straight up or down: the turn goes to y
        {{100, 0, 0}, {80, 180, 180}},
        {{89.5f, 30, 20}, {89.5f, 30, 20}},  // close to straight up, z is kept
        {{-89.7f, 30, 20}, {270.3f, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.set));
        Vec3 read = engine::eulerAngles(engine::euler(c.set));
        expectNear(read, c.read, 0.05f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
    Quat zxy = engine::angleAxis(20, {0, 1, 0}) * engine::angleAxis(10, {1, 0, 0}) * engine::angleAxis(30, {0, 0, 1});
    EXPECT_TRUE(engine::sameRotation(engine::euler(10, 20, 30), zxy));
}

TEST(Rotations, CompositionInWorldSpaceAndThroughTheHierarchy) {
    Quat a = engine::euler(0, 90, 0), b = engine::euler(90, 0, 0);
    engine::Context ctx;
    runtime::WorldCore world(ctx);
    engine::SceneObject* o = world.createObject("O");
    o->setRotation(a);
    o->rotate({90, 0, 0}, engine::Space::World);  // A, then B about the world's x
    EXPECT_TRUE(engine::sameRotation(o->rotation(), b * a));
    engine::SceneObject* child = world.createObject("Child", o);
    child->setLocalRotation(engine::euler(0, 0, 45));
    EXPECT_TRUE(engine::sameRotation(child->rotation(), o->rotation() * child->localRotation()));
    o->setRotation(a);
    o->rotate({90, 0, 0}, engine::Space::Self);  // about its own x: A x B
    EXPECT_TRUE(engine::sameRotation(o->rotation(), a * b));
}

TEST(Rotations, EqualityIsASignedDotProductTest) {
    struct Case {
        Quat a, b;
        bool same;
    };
    Quat q = engine::euler(10, 20, 30);
    const Case cases[] = {
        {q, q, true},
        {q, -q, false},  // the same turn, but the test is signed
        {q, q * engine::angleAxis(0.01f, {0, 1, 0}), true},
        {q, q * engine::angleAxis(0.5f, {0, 1, 0}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::sameRotation(c.a, c.b), c.same);
}

TEST(Rotations, InterpolationClampsAndTakesTheShorterArc) {
    Quat from = engine::identityRotation(), to = engine::euler(0, 90, 0);
    struct Case {
        Quat a, b;
        float t;
        Quat want;
    };
    const Case cases[] = {
        {from, to, 2, to},
        {from, to, -1, from},
        {from, to, 0.5f, engine::euler(0, 45, 0)},
        {from, -to, 0.5f, engine::euler(0, 45, 0)},  // -to is the same turn: the short way
        {engine::euler(0, 350, 0), engine::euler(0, 10, 0), 0.5f, engine::identityRotation()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_LT(engine::angleBetween(engine::lerp(c.a, c.b, c.t), c.want), 0.01f);
        EXPECT_LT(engine::angleBetween(engine::slerp(c.a, c.b, c.t), c.want), 0.01f);
    }
}

TEST(Rotations, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, step, want;
    };
    const Case cases[] = {{0, 1, 5, 1}, {0, 1, 0.25f, 0.25f}, {1, -1, 0.5f, 0.5f}, {3, 3, 1, 3}, {0, -1, 5, -1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(engine::moveTowards(c.current, c.target, c.step), c.want);
    expectNear(engine::moveTowards(Vec3(0), Vec3(0, 0, 1), 5), {0, 0, 1});
    expectNear(engine::moveTowards(Vec3(0), Vec3(3, 4, 0), 1), {0.6f, 0.8f, 0});
    Quat to = engine::euler(0, 90, 0);
    EXPECT_TRUE(engine::sameRotation(engine::rotateTowards(engine::identityRotation(), to, 500), to));
    EXPECT_NEAR(engine::angleBetween(engine::rotateTowards(engine::identityRotation(), to, 30), engine::identityRotation()), 30,
                0.01f);
}

}  // namespace
