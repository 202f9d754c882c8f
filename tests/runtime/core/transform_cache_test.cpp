// World poses are kept between reads: every move of an object or of any object above it, and
// every re-parenting, must reach the kept pose of everything below. Each case compares the
// kept pose with one worked out from scratch (a new chain with the same local values).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/context.h"
#include "engine/math.h"
#include "engine/object.h"
#include "runtime/core/world_core.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

class WorldPoses : public ::testing::Test {
protected:
    engine::Context ctx;
    runtime::WorldCore world{ctx};

    // A new chain with the same local values as `leaf` and its ancestors: its poses have
    // never been read, so they are worked out afresh.
    SceneObject* fresh(const SceneObject& leaf) {
        std::vector<const SceneObject*> chain;
        for (const SceneObject* o = &leaf; o; o = o->parent()) chain.insert(chain.begin(), o);
        SceneObject* at = nullptr;
        for (const SceneObject* o : chain) {
            at = world.createObject("Fresh", at);
            at->setLocalPosition(o->localPosition());
            at->setLocalRotation(o->localRotation());
            at->setLocalScale(o->localScale());
        }
        return at;
    }

    // (Setting a rotation normalises it again: the fresh chain may differ in the last bits.)
    void expectFresh(const SceneObject& o, const std::string& what) {
        SceneObject* f = fresh(o);
        EXPECT_NEAR(glm::length(o.position() - f->position()), 0, 1e-5f) << what;
        EXPECT_TRUE(engine::sameRotation(o.rotation(), f->rotation())) << what;
        EXPECT_NEAR(glm::length(o.lossyScale() - f->lossyScale()), 0, 1e-5f) << what;
        EXPECT_NEAR(glm::length(o.transformPoint(Vec3(0.3f, -1, 2)) - f->transformPoint(Vec3(0.3f, -1, 2))), 0, 1e-5f) << what;
    }
};

TEST_F(WorldPoses, AKeptPoseFollowsEveryMoveAbove) {
    SceneObject* root = world.createObject("Root");
    SceneObject* mid = world.createObject("Mid", root);
    SceneObject* leaf = world.createObject("Leaf", mid);
    SceneObject* other = world.createObject("Other", root);
    mid->setLocalPosition({1, 2, 3});
    mid->setLocalScale({2, 1, 0.5f});
    leaf->setLocalPosition({0, 1.6f, 0.3f});
    leaf->setLocalRotation(engine::euler(10, 20, 0));
    struct Case {
        const char* what;
        std::function<void()> move;
        bool siblingStays;  // the move is below the root: Other's pose does not change
    };
    const Case cases[] = {
        {"root placed",
         [&] {
             root->setPosition({-6, 0, 7.5f});
         },
         false},
        {"root turned", [&] { root->setRotation(engine::euler(0, 135, 0)); }, false},
        {"root scaled",
         [&] {
             root->setLocalScale({1.5f, 1.5f, 1.5f});
         },
         false},
        {"mid moved in world space",
         [&] {
             mid->setPosition({4, 0, -2});
         },
         true},
        {"mid turned about a point",
         [&] {
             mid->rotateAround({0, 0, 0}, {0, 1, 0}, 30);
         },
         true},
        {"root looks at a point",
         [&] {
             root->lookAt({10, 0, 3});
         },
         false},
        {"root translated along itself",
         [&] {
             root->translate({0, 0, 0.5f});
         },
         false},
        {"mid turned about its own axes",
         [&] {
             mid->rotate({0, 45, 0});
         },
         true},
        {"leaf moved itself",
         [&] {
             leaf->setPosition({2, 2, 2});
         },
         true},
    };
    for (const Case& c : cases) {
        leaf->position();  // kept
        uint64_t before = leaf->poseVersion(), otherBefore = other->poseVersion();
        c.move();
        EXPECT_NE(leaf->poseVersion(), before) << c.what;
        expectFresh(*leaf, c.what);
        if (c.siblingStays) {
            EXPECT_EQ(other->poseVersion(), otherBefore) << c.what << ": a sibling did not move";
        }
    }
    // Reads alone change nothing.
    uint64_t v = leaf->poseVersion();
    leaf->rotation();
    mid->lossyScale();
    EXPECT_EQ(leaf->poseVersion(), v);
}

TEST_F(WorldPoses, ReparentingReachesTheKeptPose) {
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    a->setPosition({5, 0, 0});
    b->setPosition({0, 0, 5});
    b->setRotation(engine::euler(0, 90, 0));
    SceneObject* child = world.createObject("Child", a);
    SceneObject* grandchild = world.createObject("Grandchild", child);
    child->setLocalPosition({1, 0, 0});
    grandchild->setLocalPosition({0, 0, 1});
    grandchild->position();  // kept under A
    grandchild->setParent(nullptr);
    grandchild->setParent(child);
    child->setParent(b, false);  // the local values stay: the pose follows B
    expectFresh(*grandchild, "under B");
    EXPECT_NEAR(glm::length(grandchild->position() - Vec3(1, 0, 4)), 0, 1e-5f);
    Vec3 kept = grandchild->position();
    child->setParent(nullptr, true);  // the world pose stays
    EXPECT_NEAR(glm::length(grandchild->position() - kept), 0, 1e-5f);
    b->setPosition({-20, 0, 0});
    EXPECT_NEAR(glm::length(grandchild->position() - kept), 0, 1e-5f) << "B is no longer above it";
    expectFresh(*grandchild, "at the root");
}

TEST_F(WorldPoses, ACopyUnderAMovedParentAndItsChildren) {
    SceneObject* original = world.createObject("Vormel");
    SceneObject* eyes = world.createObject("Eyes", original);
    eyes->setLocalPosition({0, 1.6f, 0.3f});
    eyes->position();
    SceneObject* holder = world.createObject("Holder");
    holder->setPosition({3, 0, 3});
    holder->position();
    SceneObject* copy = world.instantiate(*original, {6, 0, 7.5f}, engine::euler(0, 180, 0), holder);
    SceneObject* copyEyes = copy->find("Eyes");
    ASSERT_NE(copyEyes, nullptr);
    EXPECT_NEAR(glm::length(copyEyes->position() - Vec3(6, 1.6f, 7.2f)), 0, 1e-5f);
    holder->setPosition({0, 0, 0});
    expectFresh(*copyEyes, "the holder moved");
    copy->setRotation(engine::euler(0, 90, 0));
    expectFresh(*copyEyes, "the copy turned");
    EXPECT_NEAR(glm::length(eyes->position() - Vec3(0, 1.6f, 0.3f)), 0, 1e-6f) << "the original stays";
}

}  // namespace
