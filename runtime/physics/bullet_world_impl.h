// The Bullet side of BulletWorld, shared by its files: the world (bullet_world.cpp) and its
// ray casts (bullet_rays.cpp). Private to runtime/physics.
// Depends on: the engine API, Bullet 3.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/time.h"
#include "runtime/physics/bullet_filters.h"
#include "runtime/physics/bullet_world.h"

namespace runtime::bullet {

using engine::Collider;
using engine::Quat;
using engine::Vec3;

inline btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline float maxAbs(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// One collider in the world (not merged into the level mesh).
struct Record {
    Collider* collider = nullptr;
    engine::Rigidbody* body = nullptr;  // a live rigid body on the same object
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    Vec3 offset{0, 0, 0};  // the collider's center, scaled, in the object's rotated frame
    uint64_t poseVersion = ~0ull;
    bool dynamic() const { return body && !body->isKinematic; }
};

struct PairKey {
    Collider* a;
    Collider* b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

// A set of pairs as a sorted vector without repeats: built anew each step into storage kept
// from the step before, looked up by binary search.
struct PairSet {
    std::vector<PairKey> pairs;
    void clear() { pairs.clear(); }
    void add(const PairKey& p) { pairs.push_back(p); }
    void seal() {
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    }
    bool has(const PairKey& p) const { return std::binary_search(pairs.begin(), pairs.end(), p); }
    void forget(const Collider* c) {
        std::erase_if(pairs, [&](const PairKey& p) { return p.a == c || p.b == c; });
    }
};

// Bullet's broadphase, counting the changes to its trees, so that what is derived from them
// (the leaves around a ray's origin, bullet_rays.cpp) is rebuilt only after one.
struct CountingBroadphase : btDbvtBroadphase {
    uint64_t revision = 0;
    btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group, int mask,
                                   btDispatcher* d) override {
        ++revision;
        return btDbvtBroadphase::createProxy(lo, hi, shapeType, user, group, mask, d);
    }
    void destroyProxy(btBroadphaseProxy* p, btDispatcher* d) override {
        ++revision;
        btDbvtBroadphase::destroyProxy(p, d);
    }
    // A new box changes the trees only when it takes the proxy out of the fixed set or past
    // its leaf's (enlarged) box; a box that stays inside it leaves them as they were.
    void setAabb(btBroadphaseProxy* p, const btVector3& lo, const btVector3& hi, btDispatcher* d) override {
        auto* proxy = static_cast<btDbvtProxy*>(p);
        const btDbvtNode* leaf = proxy->leaf;
        bool fixed = proxy->stage == STAGECOUNT;
        unsigned done = m_updates_done;
        btDbvtBroadphase::setAabb(p, lo, hi, d);
        if (fixed || m_updates_done != done || proxy->leaf != leaf) ++revision;
    }
    void calculateOverlappingPairs(btDispatcher* d) override {
        ++revision;
        btDbvtBroadphase::calculateOverlappingPairs(d);
    }
    void resetPool(btDispatcher* d) override {
        ++revision;
        btDbvtBroadphase::resetPool(d);
    }
};

// Bullet's dynamics world, bringing up to date at each step only the boxes of what the step
// itself moves (awake dynamic bodies), as it does without forcing them all. Every other
// object's box is brought up to date where it is moved (syncIn, moveController), so asking
// Bullet to recompute the boxes of the level, the doors and the triggers each step is left out.
struct StepWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isStaticOrKinematicObject() && o->isActive()) updateSingleAabb(o);
        }
    }
};

}  // namespace runtime::bullet

namespace runtime {

using namespace bullet;

// Bullet's pools of contact manifolds and pair algorithms start at 4,096 each (about 4 MB
// at start); the house keeps far fewer pairs in touch, and a pool that fills takes more
// from the heap as it goes.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct BulletWorld::Impl {
    engine::Context& context;
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    CountingBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};

    std::unordered_map<Collider*, std::unique_ptr<Record>> records;
    std::vector<Collider*> statics;  // live static colliders, merged into the level mesh
    bool staticsDirty = false;
    // The merged level mesh. (Kept as a list: splitting the level into cells of a few
    // metres, or large spans apart from small pieces, was measured and made the enemy's
    // rays no faster.)
    struct Chunk {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        std::vector<Collider*> owner;  // per triangle
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
        std::unique_ptr<btCollisionObject> object;
        // For rays, beside Bullet's own tree: the same tree with every other level folded
        // away, so that a node holds up to four children (Bullet's grandchildren) whose float
        // boxes, grown a little past their triangles, are tested at once; a subtree beyond
        // the nearest hit is skipped and the nearer children visited first. See castLevelMesh.
        struct alignas(64) RayNode {
            float lo[3][4], hi[3][4];  // per axis, per child: lowest and highest (an empty lane: +inf, -inf)
            int child[4];              // >= 0: a RayNode; < 0: ~(index into rayLeaves)
        };
        // A leaf of Bullet's tree with what its walk reads for it, read once from the mesh.
        struct RayLeaf {
            btVector3 vertex[3];  // the triangle's corners, scaled, as Bullet's walk reads them
            btVector3 bounds[2];  // the leaf's quantized box, unquantized as Bullet's walk does
            unsigned short quantizedMin[3], quantizedMax[3];
            int node;  // Bullet's node index (the order of its walk)
            int part, triangle;
        };
        std::vector<RayNode> rayNodes;
        std::vector<RayLeaf> rayLeaves;
        btVector3 rayScale{1, 1, 1};  // the mesh scaling the corners were read with
        int rayDepth = 0;             // the longest path from the root, in RayNodes
    };
    std::vector<std::unique_ptr<Chunk>> chunks;
    // The broadphase's leaves whose boxes reach within `length` of `origin` on every axis, as
    // Bullet's aabb query of both trees lists them (in the order its ray walk visits them),
    // with their boxes, as of broadphase revision `revision`: the rays of a sight fan share
    // an origin and a length, so the query is made once for the fan (bullet_rays.cpp).
    struct RayLeaves {
        btVector3 origin{0, 0, 0};
        btScalar length = -1;
        std::vector<btScalar> bound[2][3];  // [lowest, highest][axis], per leaf
        std::vector<btBroadphaseProxy*> proxy;
        std::vector<unsigned char> met;        // room for a ray's test of every leaf
        std::vector<const btDbvtNode*> nodes;  // the query's finds, before they are laid out
        uint64_t revision = ~0ull;
    } rayLeaves;
    RayLeaves& leavesAround(const btVector3& origin, btScalar length);
    uint64_t syncedFrame = ~0ull;

    PairSet triggerPairs;    // overlapping (trigger, other) pairs
    PairSet collisionPairs;  // touching body pairs
    // The step's scratch (contacts()): this step's pairs, the last step's, the trigger's finds.
    PairSet overlaps, touching, before;
    struct Found {
        Collider* collider;
        bool moves;
    };
    std::vector<Found> found;
    // Colliders whose `moves` is to be worked out again at the next sync: those of an object
    // whose rigid body went (a body being destroyed still counts while it goes down).
    std::vector<Collider*> movesStale;

    StepPairFilter stepPairs;

    explicit Impl(engine::Context& c) : context(c) {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&stepPairs);
    }
    ~Impl() {
        for (auto& [c, r] : records) removeObject(*r);
        for (auto& c : chunks) world.removeCollisionObject(c->object.get());
    }

    static bool isStaticCollider(const Collider& c) {
        return c.isStatic && !c.isTrigger && !dynamic_cast<const engine::CharacterController*>(&c) &&
               !c.sceneObject().getComponent<engine::Rigidbody>();
    }

    Collider* colliderOf(const btCollisionObject* o, int triangle) const {
        if (int chunk = o->getUserIndex(); chunk >= 0) {
            const auto& owner = chunks[static_cast<size_t>(chunk)]->owner;
            return triangle >= 0 && static_cast<size_t>(triangle) < owner.size() ? owner[static_cast<size_t>(triangle)] : nullptr;
        }
        return static_cast<Collider*>(o->getUserPointer());
    }

    void removeObject(Record& r) {
        if (!r.object) return;
        if (auto* rb = btRigidBody::upcast(r.object.get()))
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(r.object.get());
        r.object.reset();
    }

    std::unique_ptr<btCollisionShape> makeShape(const Collider& c) {
        Vec3 s = c.sceneObject().lossyScale();
        if (auto* cc = dynamic_cast<const engine::CharacterController*>(&c))
            return std::make_unique<btCapsuleShape>(cc->radius, std::max(0.0f, cc->height - 2 * cc->radius));
        if (auto* b = dynamic_cast<const engine::BoxCollider*>(&c)) {
            Vec3 h = glm::abs(b->size * s) * 0.5f;
            return std::make_unique<btBoxShape>(bt(glm::max(h, Vec3(0.001f))));
        }
        if (auto* sp = dynamic_cast<const engine::SphereCollider*>(&c))
            return std::make_unique<btSphereShape>(std::max(0.001f, sp->radius * maxAbs(s)));
        if (auto* cap = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
            float k = std::max(std::fabs(s.x), std::fabs(s.z));
            float r = std::max(0.001f, cap->radius * k);
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, cap->height * std::fabs(s.y) - 2 * r));
        }
        return std::make_unique<btSphereShape>(0.001f);
    }

    btTransform poseOf(const Record& r) const {
        const engine::SceneObject& o = r.collider->sceneObject();
        Quat q = o.rotation();
        return btTransform(bt(q), bt(o.position() + q * r.offset));
    }

    // (Re)creates the Bullet object of a collider from its current state.
    void rebuild(Record& r) {
        removeObject(r);
        Collider& c = *r.collider;
        engine::SceneObject& o = c.sceneObject();
        r.body = nullptr;
        if (!dynamic_cast<engine::CharacterController*>(&c))
            for (auto* b : o.getComponents<engine::Rigidbody>())
                if (b->isActiveAndEnabled()) r.body = b;
        r.shape = makeShape(c);
        r.offset = c.center * o.lossyScale();
        btTransform pose = poseOf(r);
        int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
        if (r.body) {
            float mass = r.body->isKinematic ? 0.0f : std::max(0.001f, r.body->mass);
            btVector3 inertia(0, 0, 0);
            if (mass > 0) r.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
            info.m_startWorldTransform = pose;
            auto body = std::make_unique<btRigidBody>(info);
            if (r.body->isKinematic) {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setActivationState(DISABLE_DEACTIVATION);
            }
            r.object = std::move(body);
            PhysicsAccess::handle(*r.body) = &r;
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            r.object->setWorldTransform(pose);
            if (dynamic_cast<engine::CharacterController*>(&c))
                r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        if (c.isTrigger) r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        r.object->setUserPointer(&c);
        markMoves(*r.object, moves(c));
        if (auto* rb = btRigidBody::upcast(r.object.get())) {
            world.addRigidBody(rb);
            if (!r.body->useGravity || r.body->isKinematic)
                rb->setGravity(btVector3(0, 0, 0));
            else
                rb->setGravity(world.getGravity());
        } else {
            world.addCollisionObject(r.object.get(), group, mask);
        }
        r.poseVersion = o.poseVersion();
    }

    void rebuildStatics() {
        staticsDirty = false;
        for (auto& c : chunks) world.removeCollisionObject(c->object.get());
        chunks.clear();
        Chunk* chunk = nullptr;
        std::vector<Vec3> v;
        std::vector<int> idx;
        for (Collider* c : statics) {
            v.clear();
            idx.clear();
            c->worldTriangles(v, idx);
            if (idx.empty()) continue;
            if (!chunk) {
                chunks.push_back(std::make_unique<Chunk>());
                chunk = chunks.back().get();
            }
            int base = static_cast<int>(chunk->vertices.size());
            chunk->vertices.insert(chunk->vertices.end(), v.begin(), v.end());
            for (int i : idx) chunk->indices.push_back(base + i);
            chunk->owner.insert(chunk->owner.end(), idx.size() / 3, c);
        }
        for (size_t k = 0; k < chunks.size(); ++k) {
            Chunk& c = *chunks[k];
            c.array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.indices.size() / 3), c.indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(c.vertices.size()), &c.vertices[0].x, static_cast<int>(sizeof(Vec3)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.array.get(), true, true);
            buildRayNodes(c);
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            c.object->setUserPointer(nullptr);
            c.object->setUserIndex(static_cast<int>(k));
            world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // Asleep, as Bullet keeps its static bodies: a body that sleeps on the level is
            // left alone until something wakes it.
            c.object->setActivationState(ISLAND_SLEEPING);
        }
    }

    // Builds Chunk::rayNodes (bullet_rays.cpp).
    static void buildRayNodes(Chunk& c);

    // Moves Bullet objects after their scene objects (and dynamic bodies' objects after them).
    void syncIn() {
        if (staticsDirty) rebuildStatics();
        for (Collider* c : movesStale)
            if (auto it = records.find(c); it != records.end() && it->second->object) markMoves(*it->second->object, moves(*c));
        movesStale.clear();
        for (auto& [c, r] : records) {
            if (!r->object) continue;
            uint64_t v = c->sceneObject().poseVersion();
            if (v == r->poseVersion) continue;
            r->poseVersion = v;
            btTransform pose = poseOf(*r);
            r->object->setWorldTransform(pose);
            if (auto* rb = btRigidBody::upcast(r->object.get())) {
                if (rb->getMotionState()) rb->getMotionState()->setWorldTransform(pose);
                rb->activate(true);
            }
            world.updateSingleAabb(r->object.get());
        }
    }

    void syncOut() {
        for (auto& [c, r] : records) {
            if (!r->dynamic() || !r->object) continue;
            const btTransform& t = r->object->getWorldTransform();
            Quat q = quat(t.getRotation());
            engine::SceneObject& o = c->sceneObject();
            o.setRotation(q);
            o.setPosition(vec(t.getOrigin()) - q * r->offset);
            r->poseVersion = o.poseVersion();
        }
    }

    void syncForQueries() {
        uint64_t frame = context.time.frameCount();
        if (frame != syncedFrame || staticsDirty) {
            syncedFrame = frame;
            syncIn();
        }
    }

    bool live(Collider* c) const { return records.count(c) || std::find(statics.begin(), statics.end(), c) != statics.end(); }

    void contacts();
};

}  // namespace runtime
