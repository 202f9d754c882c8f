// Bullet behind engine::Physics. See bullet_world.h for what it does and does not do.
#include "runtime/physics/bullet_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/physics/bullet_world_impl.h"

namespace runtime {

namespace {

// Gathers the colliders that one trigger overlaps. contactTest asks needsCollision about each
// candidate, then calls addSingleResult per contact point. Results land in the caller's vector,
// which the constructor empties, so read them before building another collector on the same
// vector.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const BulletWorld::Impl* impl;
    const btCollisionObject* self;
    std::vector<BulletWorld::Impl::Found>& found;  // the colliders touched, with whether they move
    ContactCollector(const BulletWorld::Impl* i, const btCollisionObject* s, std::vector<BulletWorld::Impl::Found>& f)
        : impl(i), self(s), found(f) {
        found.clear();
    }
    // Only pairs that report are collected: when the trigger itself does not move, the
    // level mesh and every other collider that does not move are passed over untested.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        return movesFlag(*self) || movesFlag(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // A positive distance is a gap: Bullet also reports points that are near but not yet
        // touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the trigger's side is looked up before
        // the other side and its index are picked.
        bool selfIsA = a->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = selfIsA ? b : a;
        int index = selfIsA ? indexB : indexA;
        if (Collider* c = impl->colliderOf(other->getCollisionObject(), index))
            found.push_back({c, movesFlag(*other->getCollisionObject())});
        return 0;
    }
};

// Keeps the nearest blocking hit of a convex sweep, plus the collider behind it. The moving object
// itself and objects without contact response, such as triggers, are passed over, so a controller
// walks through them.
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
        // Only follows the base class when it has taken this object as its hit. The collider can
        // be null even when hasHit() is true.
        if (m_hitCollisionObject == r.m_hitCollisionObject) collider = c;
        return f;
    }
};

}  // namespace

// Works out this step's trigger and touching pairs, then compares them with the pairs kept from
// the last step. A trigger pair present in steps 1 and 2 but gone in step 3 gets enter, stay,
// exit. Collision pairs report only their start.
void BulletWorld::Impl::contacts() {
    // Triggers: exact overlaps by contact tests. A pair reports when one side moves.
    overlaps.clear();
    for (auto& [c, r] : records) {
        if (!c->isTrigger || !r->object) continue;
        ContactCollector cb(this, r->object.get(), found);
        world.contactTest(r->object.get(), cb);
        const bool selfMoves = movesFlag(*r->object);
        for (const Found& other : found)
            if (other.collider != c && (selfMoves || other.moves)) overlaps.add({c, other.collider});
    }
    overlaps.seal();
    // Collisions: touching manifolds between non-trigger objects.
    touching.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touch = false;
        // Manifolds also keep points that are slightly apart. Up to 0.001 counts as touching:
        // 0.0005 does, 0.01 does not.
        for (int k = 0; k < m->getNumContacts() && !touch; ++k) touch = m->getContactPoint(k).getDistance() <= 0.001f;
        if (!touch || !(movesFlag(*m->getBody0()) || movesFlag(*m->getBody1()))) continue;
        int tri0 = m->getNumContacts() ? m->getContactPoint(0).m_index0 : -1;
        int tri1 = m->getNumContacts() ? m->getContactPoint(0).m_index1 : -1;
        Collider* a = colliderOf(m->getBody0(), tri0);
        Collider* b = colliderOf(m->getBody1(), tri1);
        if (!a || !b || a->isTrigger || b->isTrigger) continue;
        // Ordered by address, so two colliders make the same key whichever body Bullet lists
        // first. Otherwise a flipped manifold would look like a new touch and report enter again.
        if (b < a) std::swap(a, b);
        touching.add({a, b});
    }
    touching.seal();
    // Calls one side's components about the other. Any callback may disable or destroy either
    // collider, so both are checked before the first call and after each one. The loop goes by
    // index and rereads the size because a callback may also add components.
    auto send = [&](Collider* to, Collider* other, int kind) {
        if (!live(to) || !live(other)) return;
        engine::SceneObject& o = to->sceneObject();
        for (size_t i = 0; i < o.components().size(); ++i) {
            engine::Component* comp = o.components()[i].get();
            if (kind == 0)
                comp->onTriggerEnter(*other);
            else if (kind == 1)
                comp->onTriggerStay(*other);
            else if (kind == 2)
                comp->onTriggerExit(*other);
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
    // The reports go out after both sets are made: a component that hides a collider on a
    // report takes it out of the kept pairs (colliderDisabled), not out of these.
    std::swap(before.pairs, triggerPairs.pairs);
    triggerPairs.pairs = overlaps.pairs;
    for (const PairKey& p : overlaps.pairs) {
        // A pair already held last step is a stay (1), otherwise an enter (0).
        int kind = before.has(p) ? 1 : 0;
        send(p.a, p.b, kind);
        send(p.b, p.a, kind);
    }
    // Pairs dropped by colliderDisabled since the last step are no longer in this set, so they get
    // no exit.
    for (const PairKey& p : before.pairs)
        if (!overlaps.has(p)) {
            send(p.a, p.b, 2);
            send(p.b, p.a, 2);
        }
    // The same scratch set now serves the collisions. The swap leaves old trigger pairs in
    // collisionPairs, which the next line overwrites.
    std::swap(before.pairs, collisionPairs.pairs);
    collisionPairs.pairs = touching.pairs;
    for (const PairKey& p : touching.pairs)
        if (!before.has(p)) {
            send(p.a, p.b, 3);
            send(p.b, p.a, 3);
        }
}

BulletWorld::BulletWorld(engine::Context& context) : impl_(std::make_unique<Impl>(context)) {}
BulletWorld::~BulletWorld() = default;

uint64_t BulletWorld::frameNumber() const { return impl_->context.time.frameCount(); }
size_t BulletWorld::bulletObjectCount() const { return static_cast<size_t>(impl_->world.getNumCollisionObjects()); }
// Brings the world up to date first, so queries see current poses. The void* carries no type: cast
// it back to btCollisionWorld*, the type it was made from.
void* BulletWorld::bulletCollisionWorld() {
    impl_->syncForQueries();
    return static_cast<btCollisionWorld*>(&impl_->world);
}
void BulletWorld::sync() { impl_->syncIn(); }

// Static colliders only join a list and mark it dirty. All others get a Record and their own
// Bullet object through rebuild. Enabling twice is harmless to the bookkeeping: the list is
// searched first and an existing record is reused.
void BulletWorld::colliderEnabled(Collider& c) {
    if (Impl::isStaticCollider(c)) {
        if (std::find(impl_->statics.begin(), impl_->statics.end(), &c) == impl_->statics.end()) impl_->statics.push_back(&c);
        impl_->staticsDirty = true;
        return;
    }
    auto& r = impl_->records[&c];
    if (!r) r = std::make_unique<Record>();
    r->collider = &c;
    // The handle points into the record that the map owns, so it must be cleared whenever that
    // record is erased.
    PhysicsAccess::handle(c) = r.get();
    impl_->rebuild(*r);
}

// Looks in both the static list and the records, without asking which kind the collider is now.
void BulletWorld::colliderDisabled(Collider& c) {
    auto& st = impl_->statics;
    if (auto it = std::find(st.begin(), st.end(), &c); it != st.end()) {
        st.erase(it);
        impl_->staticsDirty = true;
    }
    if (auto it = impl_->records.find(&c); it != impl_->records.end()) {
        // The body's handle leads to this record too. Left set, velocity() and setVelocity() would
        // read freed memory.
        if (it->second->body) PhysicsAccess::handle(*it->second->body) = nullptr;
        // Has to come before the erase, since Bullet keeps a raw pointer to the object the record
        // owns.
        impl_->removeObject(*it->second);
        impl_->records.erase(it);
    }
    PhysicsAccess::handle(c) = nullptr;
    // Leaving the world ends its pairs without reports.
    impl_->triggerPairs.forget(&c);
    impl_->collisionPairs.forget(&c);
}

// Takes each active collider out and puts it back, so that it is sorted and built anew with the
// body present. This also forgets its pairs, so an overlap that persists reports enter again on
// the next step.
void BulletWorld::bodyEnabled(engine::Rigidbody& b) {
    for (auto* c : b.sceneObject().getComponents<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        colliderDisabled(*c);
        colliderEnabled(*c);
    }
}

void BulletWorld::bodyDisabled(engine::Rigidbody& b) {
    // The colliders stay in the world as plain objects that follow their scene object.
    PhysicsAccess::handle(b) = nullptr;
    for (auto& [c, r] : impl_->records)
        if (r->body == &b) r->body = nullptr;
    for (auto* c : b.sceneObject().getComponents<Collider>()) {
        auto it = impl_->records.find(c);
        if (it == impl_->records.end()) continue;
        Record& r = *it->second;
        // The old object leaves the world before it is replaced, and its shape is freed only after
        // it.
        impl_->removeObject(r);
        r.object = std::make_unique<btCollisionObject>();
        r.shape = impl_->makeShape(*c);
        r.object->setCollisionShape(r.shape.get());
        r.object->setWorldTransform(impl_->poseOf(r));
        r.object->setUserPointer(c);
        markMoves(*r.object, moves(*c));
        impl_->movesStale.push_back(c);  // the body may be going for good
        if (c->isTrigger) r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Added last, because Bullet reads the shape and transform on adding to make the
        // broadphase box.
        impl_->world.addCollisionObject(r.object.get());
    }
}

// The body restarts at rest after the switch, whichever way it goes.
void BulletWorld::setKinematic(engine::Rigidbody& b, bool) {
    // Remove, switch and add back: Bullet keeps a body static otherwise.
    auto* r = static_cast<Record*>(PhysicsAccess::handle(b));
    if (!r) return;
    impl_->rebuild(*r);
    if (auto* rb = btRigidBody::upcast(r->object.get())) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->activate(true);
    }
}

Vec3 BulletWorld::velocity(const engine::Rigidbody& b) const {
    auto* r = static_cast<const Record*>(PhysicsAccess::handle(b));
    if (!r) return Vec3(0);
    if (auto* rb = btRigidBody::upcast(r->object.get())) return vec(rb->getLinearVelocity());
    return Vec3(0);
}

// Does nothing for kinematic bodies or bodies without a record. The body is woken because a
// sleeping one would hold the new velocity without moving.
void BulletWorld::setVelocity(engine::Rigidbody& b, const Vec3& v) {
    auto* r = static_cast<Record*>(PhysicsAccess::handle(b));
    if (!r || b.isKinematic) return;
    if (auto* rb = btRigidBody::upcast(r->object.get())) {
        rb->setLinearVelocity(bt(v));
        rb->activate(true);
    }
}

// Moves a capsule by sweeps and returns whether it met ground within the slope limit. Without a
// Bullet object the motion is applied unchecked and the result is false.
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
    // Bullet's capsule height is only the part between the two end spheres. Radius 0.5 and height
    // 2 give 0.49 and 1.0. A height below twice the radius gives 0, a sphere.
    btCapsuleShape sweepShape(std::max(0.01f, c.radius - skin), std::max(0.0f, c.height - 2 * c.radius));
    Vec3 pos = vec(m.poseOf(r).getOrigin());
    btQuaternion up(0, 0, 0, 1);
    // A 45 degree limit gives about 0.707, the least upward normal that counts as ground. The
    // clamp at 89 keeps this above 0, so a vertical wall never does.
    float minUpY = std::cos(glm::radians(std::clamp(c.slopeLimit, 0.0f, 89.0f)));
    bool grounded = false;
    std::vector<engine::ControllerHit> hits;
    // Sweeps up to four times, each time carrying on with what the last hit left over.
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
            // Stops a skin short of the surface: length 1 hit at fraction 0.5 travels 0.49 and
            // leaves 0.51. A hit closer than the skin gives 0, never a step back.
            float travel = std::max(0.0f, f * len - skin);
            pos += move / len * travel;
            if (cb.collider) {
                engine::ControllerHit h;
                h.collider = cb.collider;
                h.object = &cb.collider->sceneObject();
                h.point = vec(cb.m_hitPointWorld);
                h.normal = n;
                // Direction and length describe the whole requested motion, not this sweep. No
                // sweep runs for a zero motion, so the normalize has a length to work with.
                h.moveDirection = glm::normalize(motion);
                h.moveLength = glm::length(motion);
                bool seen = false;
                for (auto& e : hits) seen = seen || e.collider == h.collider;
                if (!seen) hits.push_back(h);
            }
            if (n.y >= minUpY) grounded = true;
            Vec3 rest = move / len * (len - travel);
            // Removes the part that points into the surface. Head-on into a wall nothing remains,
            // and the next pass returns.
            rest -= n * glm::dot(rest, n);
            // Walls and slopes steeper than the limit are slid along, never climbed.
            if (n.y < minUpY) rest.y = std::min(rest.y, 0.0f);
            // Vertical passes end at their first hit, so stepping down onto a slope does not slide
            // the capsule along it.
            if (vertical) rest = Vec3(0);
            move = rest;
        }
    };
    Vec3 horizontal(motion.x, 0, motion.z);
    float down = std::min(0.0f, motion.y);
    // Step up, move across, step down.
    Vec3 start = pos;
    if (glm::length(horizontal) > 1e-5f && c.stepOffset > 0) slide(Vec3(0, c.stepOffset, 0), true);
    // The height really gained, which a low ceiling may cut short. Raised 0.3 with motion.y of
    // -0.1, the last pass goes down 0.4.
    float raised = pos.y - start.y;
    if (motion.y > 0) slide(Vec3(0, motion.y, 0), true);
    slide(horizontal, false);
    slide(Vec3(0, down - raised, 0), true);
    engine::SceneObject& o = c.sceneObject();
    // pos is the capsule's centre, so the rotated offset is taken off to get the scene object's
    // position.
    o.setPosition(pos - o.rotation() * r.offset);
    r.object->setWorldTransform(m.poseOf(r));
    m.world.updateSingleAabb(r.object.get());
    r.poseVersion = o.poseVersion();
    // Reports wait until the final pose is set, so components see the object where it ended up.
    for (const auto& h : hits) {
        if (!m.live(&c) || !m.live(h.collider)) break;
        for (size_t i = 0; i < o.components().size(); ++i) o.components()[i]->onControllerColliderHit(h);
    }
    return grounded;
}

// The order matters: scene changes go in, Bullet steps, poses come out, and only then do
// components hear of contacts.
void BulletWorld::fixedStep(float dt) {
    impl_->syncIn();
    // Zero substeps makes Bullet advance by exactly dt in one step, with no time carried over
    // between calls.
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->syncOut();
    impl_->contacts();
}

void BulletWorld::sceneLoaded() { impl_->syncIn(); }

}  // namespace runtime
