// Bullet behind engine::Physics. See bullet_world.h for what it does and does not do.
#include "runtime/physics/bullet_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/time.h"
#include "runtime/physics/bullet_filters.h"

namespace runtime {

using engine::Collider;
using engine::Quat;
using engine::Vec3;

namespace {

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

float maxAbs(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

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
};

}  // namespace

struct BulletWorld::Impl {
    engine::Context& context;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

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
        // For rays, beside Bullet's own tree (same nodes, same indices): float boxes grown
        // a little past each triangle, so a subtree beyond the nearest hit can be skipped
        // and the nearer child visited first. See castLevelMesh.
        struct RayNode {
            float box[6];  // lowest x, y, z, then highest
            int right;     // internal node: the index of its second child
            int triangle;  // leaf: its triangle (-1 for internal nodes)
        };
        std::vector<RayNode> rayNodes;
        std::vector<btVector3> leafBounds;  // two per node: a leaf's box, unquantized as Bullet's walk does
        int rayDepth = 0;  // the longest path from the root, in nodes
    };
    std::vector<std::unique_ptr<Chunk>> chunks;
    uint64_t syncedFrame = ~0ull;

    std::set<PairKey> triggerPairs;    // overlapping (trigger, other) pairs
    std::set<PairKey> collisionPairs;  // touching body pairs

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
        if (auto* rb = btRigidBody::upcast(r.object.get())) world.removeRigidBody(rb);
        else world.removeCollisionObject(r.object.get());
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
            r.body->backend = &r;
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            r.object->setWorldTransform(pose);
            if (dynamic_cast<engine::CharacterController*>(&c))
                r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        if (c.isTrigger)
            r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        r.object->setUserPointer(&c);
        if (auto* rb = btRigidBody::upcast(r.object.get())) {
            world.addRigidBody(rb);
            if (!r.body->useGravity || r.body->isKinematic) rb->setGravity(btVector3(0, 0, 0));
            else rb->setGravity(world.getGravity());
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

    // The float boxes of Chunk::rayNodes. A leaf's box holds every point Bullet's triangle
    // test can report for it (that test lets points a ten-thousandth of the triangle past its
    // edges count), with room to spare for rounding.
    static void buildRayNodes(Chunk& c) {
        const auto& nodes = c.shape->getOptimizedBvh()->getQuantizedNodeArray();
        int n = nodes.size();
        const btQuantizedBvh& bvh = *c.shape->getOptimizedBvh();
        c.rayNodes.assign(static_cast<size_t>(n), Chunk::RayNode{});
        c.leafBounds.assign(2 * static_cast<size_t>(n), btVector3(0, 0, 0));
        float reach = 0;  // the largest coordinate in the mesh
        for (const Vec3& v : c.vertices) reach = std::max(reach, maxAbs(v));
        std::vector<int> depth(static_cast<size_t>(n), 1);
        for (int i = n - 1; i >= 0; --i) {
            Chunk::RayNode& r = c.rayNodes[static_cast<size_t>(i)];
            const btQuantizedBvhNode& q = nodes[i];
            if (q.isLeafNode()) {
                int t = q.getTriangleIndex();
                r.triangle = t;
                r.right = -1;
                c.leafBounds[2 * static_cast<size_t>(i)] = bvh.unQuantize(q.m_quantizedAabbMin);
                c.leafBounds[2 * static_cast<size_t>(i) + 1] = bvh.unQuantize(q.m_quantizedAabbMax);
                Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
                for (int k = 0; k < 3; ++k) {
                    const Vec3& v = c.vertices[static_cast<size_t>(c.indices[static_cast<size_t>(3 * t + k)])];
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
                float grow = 1e-3f * maxAbs(hi - lo) + 1e-5f * reach + 1e-3f;
                for (int k = 0; k < 3; ++k) {
                    r.box[k] = lo[k] - grow;
                    r.box[k + 3] = hi[k] + grow;
                }
            } else {
                int first = i + 1;
                int second = first + (nodes[first].isLeafNode() ? 1 : nodes[first].getEscapeIndex());
                r.triangle = -1;
                r.right = second;
                depth[static_cast<size_t>(i)] =
                    1 + std::max(depth[static_cast<size_t>(first)], depth[static_cast<size_t>(second)]);
                const Chunk::RayNode& a = c.rayNodes[static_cast<size_t>(first)];
                const Chunk::RayNode& b = c.rayNodes[static_cast<size_t>(second)];
                for (int k = 0; k < 3; ++k) {
                    r.box[k] = std::min(a.box[k], b.box[k]);
                    r.box[k + 3] = std::max(a.box[k + 3], b.box[k + 3]);
                }
            }
        }
        c.rayDepth = n ? depth[0] : 0;
    }

    // Moves Bullet objects after their scene objects (and dynamic bodies' objects after them).
    void syncIn() {
        if (staticsDirty) rebuildStatics();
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

    static bool reports(const Collider& a, const Collider& b) { return moves(a) || moves(b); }

    bool live(Collider* c) const {
        return records.count(c) || std::find(statics.begin(), statics.end(), c) != statics.end();
    }

    void contacts();
};

namespace {

// Whether a point lies strictly inside a convex collider's shape.
bool containsPoint(const btCollisionObject& o, const btVector3& worldPoint) {
    const btCollisionShape* s = o.getCollisionShape();
    btVector3 p = o.getWorldTransform().invXform(worldPoint);
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: return p.length() < static_cast<const btSphereShape*>(s)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(s);
            float h = cap->getHalfHeight();
            float y = std::clamp(static_cast<float>(p.y()), -h, h);
            return (p - btVector3(0, y, 0)).length() < cap->getRadius();
        }
        default: return false;
    }
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const BulletWorld::Impl* impl;
    const engine::RayQuery* query;
    btVector3 from, to;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    bool bulletMesh;  // cast the level mesh through Bullet's own tree walk instead of castLevelMesh
    // The level mesh's nearest hit when it was cast before the walk (castMeshFirst).
    struct MeshHit {
        bool cast = false;
        btScalar fraction = 1;                      // of the ray
        const btCollisionObject* object = nullptr;  // null: nothing met
        Collider* collider = nullptr;
        btVector3 normal{0, 0, 0};
    } mesh;
    RayCallback(const BulletWorld::Impl* i, const engine::RayQuery* q, btVector3 f, btVector3 t, bool bulletMeshWalk)
        : impl(i), query(q), from(f), to(t), bulletMesh(bulletMeshWalk) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool accepts(const Collider* c) const {
        if (!c) return false;
        if (!(query->layerMask & (1u << (c->sceneObject().layer() & 31)))) return false;
        return !c->isTrigger || query->hitTriggers;
    }
    // The level mesh's hit is taken (or the mesh cast) right here, at the point of the
    // broadphase walk where Bullet would cast it, so hits at equal distances resolve exactly
    // as they do in Bullet. A collider that holds the origin is never met: it is skipped
    // before Bullet casts against it (the sight rays start inside Vormel's own capsule); so
    // are colliders the ray does not see (trigger volumes on the ignore-rays layer) and those
    // it could meet only past the nearest hit known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (int chunk = o->getUserIndex(); chunk >= 0) {
            if (bulletMesh) return true;
            if (chunk == 0 && mesh.cast) {
                if (mesh.object && mesh.fraction < m_closestHitFraction) const_cast<RayCallback*>(this)->take(mesh);
                return false;
            }
            return !const_cast<RayCallback*>(this)->castLevelMesh(*impl->chunks[static_cast<size_t>(chunk)]);
        }
        if (!accepts(static_cast<const Collider*>(o->getUserPointer())) || containsPoint(*o, from)) return false;
        return bulletMesh || mayHitBefore(*o, from, to, std::min(m_closestHitFraction, mesh.fraction));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->colliderOf(r.m_collisionObject, tri);
        if (!accepts(c)) return m_closestHitFraction;
        if (tri < 0 && containsPoint(*r.m_collisionObject, from)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
    bool castLevelMesh(BulletWorld::Impl::Chunk& c);
    // Casts the level mesh (when it is one piece) before the walk; its hit is taken when the
    // walk reaches it, as if it were cast there (the nearest hit on the mesh does not depend
    // on what was met before).
    void castMeshFirst() {
        if (bulletMesh || impl->chunks.size() != 1 || !castLevelMesh(*impl->chunks[0])) return;
        mesh = MeshHit{true, m_closestHitFraction, m_collisionObject, collider, normal};
        take(MeshHit{});
    }
    void take(const MeshHit& h) {
        m_closestHitFraction = h.fraction;
        m_collisionObject = h.object;
        collider = h.collider;
        normal = h.normal;
    }
};

// Bullet's walk of the broadphase for one ray, as btCollisionWorld::rayTest makes it, but
// ending `reach` metres along the ray: every collider's broadphase box holds the points its
// cast can report, so one whose box the ray enters only past the mesh's nearest hit can
// neither beat nor tie that hit, and the walk need not go there.
struct RayWalk : btBroadphaseRayCallback {
    btTransform fromTrans, toTrans;
    btCollisionWorld::RayResultCallback& result;
    RayWalk(const btVector3& from, const btVector3& to, btScalar reach, btCollisionWorld::RayResultCallback& r)
        : result(r) {
        fromTrans.setIdentity();
        fromTrans.setOrigin(from);
        toTrans.setIdentity();
        toTrans.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0.0;
        }
        m_lambda_max = std::min(dir.dot(to - from), reach);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0.f)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromTrans, toTrans, o, o->getCollisionShape(), o->getWorldTransform(), result);
        return true;
    }
};

// Bullet's ray test of one triangle, keeping the nearest accepted hit. Between hits at the
// same distance the one Bullet meets first (the lower node index) is kept.
struct LevelTriangleRay : btTriangleRaycastCallback {
    const RayCallback& ray;
    const BulletWorld::Impl& impl;
    const btCollisionObject* object;
    int node = -1;      // the leaf being tested
    btScalar best;      // the nearest hit so far, as a fraction of the ray
    int bestNode = -1;  // its leaf (-1: none, or a hit on another object before the mesh)
    Collider* bestCollider = nullptr;
    btVector3 bestNormal{0, 0, 0};
    LevelTriangleRay(const RayCallback& r, const btVector3& a, const btVector3& b, const btCollisionObject* o)
        : btTriangleRaycastCallback(a, b, r.m_flags), ray(r), impl(*r.impl), object(o), best(r.m_closestHitFraction) {}
    void test(btVector3* triangle, int leaf, int part, int index) {
        node = leaf;
        m_hitFraction = leaf < bestNode ? std::nextafter(best, btScalar(2)) : best;
        processTriangle(triangle, part, index);
    }
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int triangle) override {
        if (Collider* c = impl.colliderOf(object, triangle); ray.accepts(c)) {
            best = fraction;
            bestNode = node;
            bestCollider = c;
            bestNormal = n;
        }
        return best;
    }
};

// The level mesh's nodes front to back, skipping those the ray reaches only past the nearest
// hit so far. A leaf is tested only if Bullet's own tree walk (walkStacklessQuantizedTree-
// AgainstRay, on the quantized boxes) would test it, and its triangle through the same
// btTriangleRaycastCallback on the same vertices: the same hits, distances and normals as
// btCollisionWorld::rayTest. Returns false to leave the mesh to Bullet (a tree too deep).
bool RayCallback::castLevelMesh(BulletWorld::Impl::Chunk& c) {
    constexpr int kStack = 96;
    btQuantizedBvh& bvh = *c.shape->getOptimizedBvh();
    const auto& nodes = bvh.getQuantizedNodeArray();
    if (c.rayDepth >= kStack || nodes.size() != static_cast<int>(c.rayNodes.size())) return false;
    if (nodes.size() == 0) return true;
    const btTransform& pose = c.object->getWorldTransform();
    btTransform toLocal = pose.inverse();
    btVector3 a = toLocal * from, b = toLocal * to;

    // The ray as Bullet's walk prepares it.
    btVector3 dir = b - a;
    dir.safeNormalize();
    btScalar lambdaMax = dir.dot(b - a);
    btVector3 inverse(dir.getX() == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir.getX(),
                      dir.getY() == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir.getY(),
                      dir.getZ() == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir.getZ());
    unsigned int sign[3] = {inverse.getX() < 0.0, inverse.getY() < 0.0, inverse.getZ() < 0.0};
    const btVector3 zero(0, 0, 0);
    btVector3 boxMin = a, boxMax = a;
    boxMin.setMin(b);
    boxMax.setMax(b);
    boxMin += zero;
    boxMax += zero;
    unsigned short quantizedMin[3], quantizedMax[3];
    bvh.quantizeWithClamp(quantizedMin, boxMin, 0);
    bvh.quantizeWithClamp(quantizedMax, boxMax, 1);

    // The ray for the float boxes, in fractions of its length.
    // (An axis the ray does not move along gets a huge inverse: a box that does not hold the
    // ray on that axis then lies far out of reach, and one that does is not limited by it.)
    const float origin[3] = {a.getX(), a.getY(), a.getZ()};
    float inv[3];
    int nearSide[3], farSide[3];
    for (int k = 0; k < 3; ++k) {
        float step = b[k] - a[k];
        inv[k] = std::fabs(step) < 1e-30f ? std::copysign(1e30f, step) : 1.0f / step;
        nearSide[k] = inv[k] >= 0 ? k : k + 3;
        farSide[k] = inv[k] >= 0 ? k + 3 : k;
    }
    auto enters = [&](const BulletWorld::Impl::Chunk::RayNode& r, float limit, float& t) {
        const float* box = r.box;
        float t0 = std::max({0.0f, (box[nearSide[0]] - origin[0]) * inv[0], (box[nearSide[1]] - origin[1]) * inv[1],
                             (box[nearSide[2]] - origin[2]) * inv[2]});
        float t1 = std::min({limit, (box[farSide[0]] - origin[0]) * inv[0], (box[farSide[1]] - origin[1]) * inv[1],
                             (box[farSide[2]] - origin[2]) * inv[2]});
        t = t0;
        return t0 <= t1;
    };

    LevelTriangleRay tri(*this, a, b, c.object.get());
    auto limit = [&] { return static_cast<float>(tri.best) * 1.0001f + 1e-6f; };
    const btVector3& scale = c.array->getScaling();
    struct Entry {
        int node;
        float t;
    };
    Entry stack[kStack];
    int top = 0;
    float t0 = 0;
    if (!enters(c.rayNodes[0], limit(), t0)) return true;
    stack[top++] = {0, t0};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > limit()) continue;
        const auto& r = c.rayNodes[static_cast<size_t>(e.node)];
        if (r.triangle < 0) {
            int first = e.node + 1;
            float tf = 0, ts = 0;
            bool hf = enters(c.rayNodes[static_cast<size_t>(first)], limit(), tf);
            bool hs = enters(c.rayNodes[static_cast<size_t>(r.right)], limit(), ts);
            if (hf && hs) {
                if (tf <= ts) {
                    stack[top++] = {r.right, ts};
                    stack[top++] = {first, tf};
                } else {
                    stack[top++] = {first, tf};
                    stack[top++] = {r.right, ts};
                }
            } else if (hf) {
                stack[top++] = {first, tf};
            } else if (hs) {
                stack[top++] = {r.right, ts};
            }
            continue;
        }
        const btQuantizedBvhNode& q = nodes[e.node];
        if (!testQuantizedAabbAgainstQuantizedAabb(quantizedMin, quantizedMax, q.m_quantizedAabbMin,
                                                   q.m_quantizedAabbMax))
            continue;
        size_t leaf = 2 * static_cast<size_t>(e.node);
        btVector3 bounds[2] = {c.leafBounds[leaf], c.leafBounds[leaf + 1]};
        bounds[0] -= zero;
        bounds[1] -= zero;
        btScalar param = 1.0;
        if (!btRayAabb2(a, inverse, sign, bounds, param, 0.0f, lambdaMax)) continue;
        btVector3 v[3];
        for (int j = 2; j >= 0; --j) {
            const Vec3& p = c.vertices[static_cast<size_t>(c.indices[static_cast<size_t>(3 * r.triangle + j)])];
            v[j] = btVector3(p.x * scale.getX(), p.y * scale.getY(), p.z * scale.getZ());
        }
        tri.test(v, e.node, q.getPartId(), q.getTriangleIndex());
    }
    if (tri.bestNode >= 0) {
        m_closestHitFraction = tri.best;
        m_collisionObject = c.object.get();
        collider = tri.bestCollider;
        normal = pose.getBasis() * tri.bestNormal;
    }
    return true;
}

struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const BulletWorld::Impl* impl;
    const btCollisionObject* self;
    std::vector<Collider*> found;
    ContactCollector(const BulletWorld::Impl* i, const btCollisionObject* s) : impl(i), self(s) {}
    // Only pairs that report are collected: when the trigger itself does not move, the
    // level mesh and every other collider that does not move are passed over untested.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        auto* selfCollider = static_cast<const Collider*>(self->getUserPointer());
        if (!selfCollider || moves(*selfCollider)) return true;
        auto* other = static_cast<const Collider*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        return other && moves(*other);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (cp.getDistance() > 0) return 0;
        bool selfIsA = a->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = selfIsA ? b : a;
        int index = selfIsA ? indexB : indexA;
        if (Collider* c = impl->colliderOf(other->getCollisionObject(), index)) found.push_back(c);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const BulletWorld::Impl* impl;
    const btCollisionObject* self;
    Collider* collider = nullptr;
    SweepCallback(const BulletWorld::Impl* i, const btCollisionObject* s, const btVector3& f, const btVector3& t)
        : ClosestConvexResultCallback(f, t), impl(i), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->colliderOf(r.m_hitCollisionObject, tri);
        btScalar f = ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        if (m_hitCollisionObject == r.m_hitCollisionObject) collider = c;
        return f;
    }
};

}  // namespace

void BulletWorld::Impl::contacts() {
    // Triggers: exact overlaps by contact tests.
    std::set<PairKey> overlaps;
    for (auto& [c, r] : records) {
        if (!c->isTrigger || !r->object) continue;
        ContactCollector cb(this, r->object.get());
        world.contactTest(r->object.get(), cb);
        for (Collider* other : cb.found)
            if (other != c && reports(*c, *other)) overlaps.insert({c, other});
    }
    // Collisions: touching manifolds between non-trigger objects.
    std::set<PairKey> touching;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touch = false;
        for (int k = 0; k < m->getNumContacts() && !touch; ++k) touch = m->getContactPoint(k).getDistance() <= 0.001f;
        if (!touch) continue;
        int tri0 = m->getNumContacts() ? m->getContactPoint(0).m_index0 : -1;
        int tri1 = m->getNumContacts() ? m->getContactPoint(0).m_index1 : -1;
        Collider* a = colliderOf(m->getBody0(), tri0);
        Collider* b = colliderOf(m->getBody1(), tri1);
        if (!a || !b || a->isTrigger || b->isTrigger || !reports(*a, *b)) continue;
        if (b < a) std::swap(a, b);
        touching.insert({a, b});
    }
    auto send = [&](Collider* to, Collider* other, int kind) {
        if (!live(to) || !live(other)) return;
        engine::SceneObject& o = to->sceneObject();
        for (size_t i = 0; i < o.components().size(); ++i) {
            engine::Component* comp = o.components()[i].get();
            if (kind == 0) comp->onTriggerEnter(*other);
            else if (kind == 1) comp->onTriggerStay(*other);
            else if (kind == 2) comp->onTriggerExit(*other);
            else {
                engine::Collision col;
                col.collider = other;
                col.object = &other->sceneObject();
                col.point = other->sceneObject().position();
                comp->onCollisionEnter(col);
            }
            if (!live(to) || !live(other)) return;
        }
    };
    std::set<PairKey> before = std::move(triggerPairs);
    triggerPairs = overlaps;
    for (const PairKey& p : overlaps) {
        int kind = before.count(p) ? 1 : 0;
        send(p.a, p.b, kind);
        send(p.b, p.a, kind);
    }
    for (const PairKey& p : before)
        if (!overlaps.count(p)) {
            send(p.a, p.b, 2);
            send(p.b, p.a, 2);
        }
    std::set<PairKey> touchedBefore = std::move(collisionPairs);
    collisionPairs = touching;
    for (const PairKey& p : touching)
        if (!touchedBefore.count(p)) {
            send(p.a, p.b, 3);
            send(p.b, p.a, 3);
        }
}

BulletWorld::BulletWorld(engine::Context& context) : impl_(std::make_unique<Impl>(context)) {}
BulletWorld::~BulletWorld() = default;

uint64_t BulletWorld::frameNumber() const { return impl_->context.time.frameCount(); }
size_t BulletWorld::bulletObjectCount() const {
    return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}
void* BulletWorld::bulletCollisionWorld() {
    impl_->syncForQueries();
    return static_cast<btCollisionWorld*>(&impl_->world);
}
void BulletWorld::sync() { impl_->syncIn(); }

bool BulletWorld::raycast(const engine::RayQuery& q, engine::RaycastHit& hit) { return cast(q, hit, false); }
bool BulletWorld::raycastThroughBullet(const engine::RayQuery& q, engine::RaycastHit& hit) {
    return cast(q, hit, true);
}

bool BulletWorld::cast(const engine::RayQuery& q, engine::RaycastHit& hit, bool bulletMesh) {
    impl_->syncForQueries();
    float len = glm::length(q.direction);
    if (!(len > 0) || !(q.maxDistance > 0)) return false;
    Vec3 dir = q.direction / len;
    float dist = std::isfinite(q.maxDistance) ? q.maxDistance : 1e6f;
    btVector3 from = bt(q.origin), to = bt(q.origin + dir * dist);
    RayCallback cb(impl_.get(), &q, from, to, bulletMesh);
    if (bulletMesh) {
        impl_->world.rayTest(from, to, cb);
    } else {
        cb.castMeshFirst();
        // A centimetre past the mesh's hit, and more on very long rays for rounding.
        btScalar length = (to - from).length();
        btScalar reach = cb.mesh.object ? cb.mesh.fraction * length + 0.01f + 1e-5f * length : BT_LARGE_FLOAT;
        RayWalk walk(from, to, reach, cb);
        impl_->broadphase.rayTest(from, to, walk);
    }
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.object = &cb.collider->sceneObject();
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = q.origin + dir * hit.distance;
    hit.normal = glm::normalize(vec(cb.normal));
    return true;
}

void BulletWorld::colliderEnabled(Collider& c) {
    if (Impl::isStaticCollider(c)) {
        if (std::find(impl_->statics.begin(), impl_->statics.end(), &c) == impl_->statics.end()) impl_->statics.push_back(&c);
        impl_->staticsDirty = true;
        return;
    }
    auto& r = impl_->records[&c];
    if (!r) r = std::make_unique<Record>();
    r->collider = &c;
    c.backend = r.get();
    impl_->rebuild(*r);
}

void BulletWorld::colliderDisabled(Collider& c) {
    auto& st = impl_->statics;
    if (auto it = std::find(st.begin(), st.end(), &c); it != st.end()) {
        st.erase(it);
        impl_->staticsDirty = true;
    }
    if (auto it = impl_->records.find(&c); it != impl_->records.end()) {
        if (it->second->body) it->second->body->backend = nullptr;
        impl_->removeObject(*it->second);
        impl_->records.erase(it);
    }
    c.backend = nullptr;
    // Leaving the world ends its pairs without reports.
    std::erase_if(impl_->triggerPairs, [&](const PairKey& p) { return p.a == &c || p.b == &c; });
    std::erase_if(impl_->collisionPairs, [&](const PairKey& p) { return p.a == &c || p.b == &c; });
}

void BulletWorld::bodyEnabled(engine::Rigidbody& b) {
    for (auto* c : b.sceneObject().getComponents<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        colliderDisabled(*c);
        colliderEnabled(*c);
    }
}

void BulletWorld::bodyDisabled(engine::Rigidbody& b) {
    // The colliders stay in the world as plain objects that follow their scene object.
    b.backend = nullptr;
    for (auto& [c, r] : impl_->records)
        if (r->body == &b) r->body = nullptr;
    for (auto* c : b.sceneObject().getComponents<Collider>()) {
        auto it = impl_->records.find(c);
        if (it == impl_->records.end()) continue;
        Record& r = *it->second;
        impl_->removeObject(r);
        r.object = std::make_unique<btCollisionObject>();
        r.shape = impl_->makeShape(*c);
        r.object->setCollisionShape(r.shape.get());
        r.object->setWorldTransform(impl_->poseOf(r));
        r.object->setUserPointer(c);
        if (c->isTrigger)
            r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        impl_->world.addCollisionObject(r.object.get());
    }
}

void BulletWorld::setKinematic(engine::Rigidbody& b, bool) {
    // Remove, switch and add back: Bullet keeps a body static otherwise.
    auto* r = static_cast<Record*>(b.backend);
    if (!r) return;
    impl_->rebuild(*r);
    if (auto* rb = btRigidBody::upcast(r->object.get())) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->activate(true);
    }
}

Vec3 BulletWorld::velocity(const engine::Rigidbody& b) const {
    auto* r = static_cast<const Record*>(b.backend);
    if (!r) return Vec3(0);
    if (auto* rb = btRigidBody::upcast(r->object.get())) return vec(rb->getLinearVelocity());
    return Vec3(0);
}

void BulletWorld::setVelocity(engine::Rigidbody& b, const Vec3& v) {
    auto* r = static_cast<Record*>(b.backend);
    if (!r || b.isKinematic) return;
    if (auto* rb = btRigidBody::upcast(r->object.get())) {
        rb->setLinearVelocity(bt(v));
        rb->activate(true);
    }
}

bool BulletWorld::moveController(engine::CharacterController& c, const Vec3& motion) {
    Impl& m = *impl_;
    m.syncForQueries();
    auto it = m.records.find(&c);
    if (it == m.records.end() || !it->second->object) {
        c.sceneObject().setPosition(c.sceneObject().position() + motion);
        return false;
    }
    Record& r = *it->second;
    const float skin = 0.01f;
    btCapsuleShape sweepShape(std::max(0.01f, c.radius - skin), std::max(0.0f, c.height - 2 * c.radius));
    Vec3 pos = vec(m.poseOf(r).getOrigin());
    btQuaternion up(0, 0, 0, 1);
    float minUpY = std::cos(glm::radians(std::clamp(c.slopeLimit, 0.0f, 89.0f)));
    bool grounded = false;
    std::vector<engine::ControllerHit> hits;
    auto slide = [&](Vec3 move, bool vertical) {
        for (int iter = 0; iter < 4; ++iter) {
            float len = glm::length(move);
            if (len < 1e-5f) return;
            btVector3 from = bt(pos), to = bt(pos + move);
            SweepCallback cb(&m, r.object.get(), from, to);
            m.world.convexSweepTest(&sweepShape, btTransform(up, from), btTransform(up, to), cb, 0.001f);
            if (!cb.hasHit()) {
                pos += move;
                return;
            }
            float f = static_cast<float>(cb.m_closestHitFraction);
            Vec3 n = glm::normalize(vec(cb.m_hitNormalWorld));
            float travel = std::max(0.0f, f * len - skin);
            pos += move / len * travel;
            if (cb.collider) {
                engine::ControllerHit h;
                h.collider = cb.collider;
                h.object = &cb.collider->sceneObject();
                h.point = vec(cb.m_hitPointWorld);
                h.normal = n;
                h.moveDirection = glm::normalize(motion);
                h.moveLength = glm::length(motion);
                bool seen = false;
                for (auto& e : hits) seen = seen || e.collider == h.collider;
                if (!seen) hits.push_back(h);
            }
            if (n.y >= minUpY) grounded = true;
            Vec3 rest = move / len * (len - travel);
            rest -= n * glm::dot(rest, n);
            // Walls and slopes steeper than the limit are slid along, never climbed.
            if (n.y < minUpY) rest.y = std::min(rest.y, 0.0f);
            if (vertical) rest = Vec3(0);
            move = rest;
        }
    };
    Vec3 horizontal(motion.x, 0, motion.z);
    float down = std::min(0.0f, motion.y);
    // Step up, move across, step down.
    Vec3 start = pos;
    if (glm::length(horizontal) > 1e-5f && c.stepOffset > 0) slide(Vec3(0, c.stepOffset, 0), true);
    float raised = pos.y - start.y;
    if (motion.y > 0) slide(Vec3(0, motion.y, 0), true);
    slide(horizontal, false);
    slide(Vec3(0, down - raised, 0), true);
    engine::SceneObject& o = c.sceneObject();
    o.setPosition(pos - o.rotation() * r.offset);
    r.object->setWorldTransform(m.poseOf(r));
    m.world.updateSingleAabb(r.object.get());
    r.poseVersion = o.poseVersion();
    for (const auto& h : hits) {
        if (!m.live(&c) || !m.live(h.collider)) break;
        for (size_t i = 0; i < o.components().size(); ++i) o.components()[i]->onControllerColliderHit(h);
    }
    return grounded;
}

void BulletWorld::fixedStep(float dt) {
    impl_->syncIn();
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->syncOut();
    impl_->contacts();
}

void BulletWorld::sceneLoaded() { impl_->syncIn(); }

}  // namespace runtime
