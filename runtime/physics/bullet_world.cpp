// Bullet behind engine::Physics. See bullet_world.h for what it does and does not do.
#include "runtime/physics/bullet_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/time.h"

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
    };
    std::vector<std::unique_ptr<Chunk>> chunks;
    uint64_t syncedFrame = ~0ull;

    std::set<PairKey> triggerPairs;    // overlapping (trigger, other) pairs
    std::set<PairKey> collisionPairs;  // touching body pairs

    explicit Impl(engine::Context& c) : context(c) { world.setGravity(btVector3(0, -9.81f, 0)); }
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
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            c.object->setUserPointer(nullptr);
            c.object->setUserIndex(static_cast<int>(k));
            world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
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

    static bool reports(const Collider& a, const Collider& b) {
        auto mover = [](const Collider& c) {
            return dynamic_cast<const engine::CharacterController*>(&c) ||
                   c.sceneObject().getComponent<engine::Rigidbody>() != nullptr;
        };
        return mover(a) || mover(b);
    }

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
    btVector3 normal;
    RayCallback(const BulletWorld::Impl* i, const engine::RayQuery* q, btVector3 f, btVector3 t)
        : impl(i), query(q), from(f), to(t) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // A collider that holds the origin is never met: skip it before Bullet casts against it
    // (the sight rays start inside Vormel's own capsule).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->getUserIndex() >= 0 || !containsPoint(*o, from);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->colliderOf(r.m_collisionObject, tri);
        if (!c) return m_closestHitFraction;
        if (!(query->layerMask & (1u << (c->sceneObject().layer() & 31)))) return m_closestHitFraction;
        if (c->isTrigger && !query->hitTriggers) return m_closestHitFraction;
        if (tri < 0 && containsPoint(*r.m_collisionObject, from)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const BulletWorld::Impl* impl;
    const btCollisionObject* self;
    std::vector<Collider*> found;
    ContactCollector(const BulletWorld::Impl* i, const btCollisionObject* s) : impl(i), self(s) {}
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

bool BulletWorld::raycast(const engine::RayQuery& q, engine::RaycastHit& hit) {
    impl_->syncForQueries();
    float len = glm::length(q.direction);
    if (!(len > 0) || !(q.maxDistance > 0)) return false;
    Vec3 dir = q.direction / len;
    float dist = std::isfinite(q.maxDistance) ? q.maxDistance : 1e6f;
    btVector3 from = bt(q.origin), to = bt(q.origin + dir * dist);
    RayCallback cb(impl_.get(), &q, from, to);
    impl_->world.rayTest(from, to, cb);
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
