// BulletWorld's ray casts: the level mesh walked nearest node first, then the broadphase's
// leaves that Bullet's aabb query finds around the ray's origin (once for all the rays of a
// sight fan), in the order of Bullet's own ray walk, boxes, spheres and capsules met by exact
// tests.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "runtime/physics/bullet_world_impl.h"

namespace runtime {

// Chunk::rayNodes and rayLeaves from Bullet's tree. A leaf's float box holds every point
// Bullet's triangle test can report for it (that test lets points a ten-thousandth of the
// triangle past its edges count), with room to spare for rounding; an internal node's box
// holds its children's. Folding every other level away keeps that: a node's four lanes are
// boxes of Bullet's nodes, each holding all the leaves below it.
void BulletWorld::Impl::buildRayNodes(Chunk& c) {
    btQuantizedBvh& bvh = *c.shape->getOptimizedBvh();  // (its unQuantize is not const)
    const auto& nodes = bvh.getQuantizedNodeArray();
    const int n = nodes.size();
    c.rayNodes.clear();
    c.rayLeaves.clear();
    c.rayDepth = 0;
    if (n == 0) return;
    c.rayLeaves.reserve(static_cast<size_t>(n / 2 + 1));  // a binary tree: one more leaf than inner nodes
    c.rayNodes.reserve(static_cast<size_t>(n / 2 + 1));
    const btVector3& scale = c.array->getScaling();
    c.rayScale = scale;
    float reach = 0;  // the largest coordinate in the mesh
    for (const Vec3& v : c.vertices) reach = std::max(reach, maxAbs(v));

    struct Box {
        float lo[3], hi[3];
    };
    std::vector<Box> box(static_cast<size_t>(n));
    std::vector<int> second(static_cast<size_t>(n), -1), leafOf(static_cast<size_t>(n), -1);
    const btVector3 zero(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const btQuantizedBvhNode& q = nodes[i];
        if (!q.isLeafNode()) continue;
        Chunk::RayLeaf leaf;
        const int t = q.getTriangleIndex();
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        // Bullet's walk reads the corners last to first, each coordinate times the scaling.
        for (int j = 2; j >= 0; --j) {
            const Vec3& p = c.vertices[static_cast<size_t>(c.indices[static_cast<size_t>(3 * t + j)])];
            leaf.vertex[j] = btVector3(p.x * scale.getX(), p.y * scale.getY(), p.z * scale.getZ());
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // As the walk unquantizes it, less the (zero) extent of the cast box.
        leaf.bounds[0] = bvh.unQuantize(q.m_quantizedAabbMin) - zero;
        leaf.bounds[1] = bvh.unQuantize(q.m_quantizedAabbMax) - zero;
        std::copy_n(q.m_quantizedAabbMin, 3, leaf.quantizedMin);
        std::copy_n(q.m_quantizedAabbMax, 3, leaf.quantizedMax);
        leaf.node = i;
        leaf.part = q.getPartId();
        leaf.triangle = t;
        leafOf[static_cast<size_t>(i)] = static_cast<int>(c.rayLeaves.size());
        c.rayLeaves.push_back(leaf);
        float grow = 1e-3f * maxAbs(hi - lo) + 1e-5f * reach + 1e-3f;
        for (int k = 0; k < 3; ++k) {
            box[static_cast<size_t>(i)].lo[k] = lo[k] - grow;
            box[static_cast<size_t>(i)].hi[k] = hi[k] + grow;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        if (nodes[i].isLeafNode()) continue;
        const int first = i + 1;
        const int other = first + (nodes[first].isLeafNode() ? 1 : nodes[first].getEscapeIndex());
        second[static_cast<size_t>(i)] = other;
        for (int k = 0; k < 3; ++k) {
            box[static_cast<size_t>(i)].lo[k] =
                std::min(box[static_cast<size_t>(first)].lo[k], box[static_cast<size_t>(other)].lo[k]);
            box[static_cast<size_t>(i)].hi[k] =
                std::max(box[static_cast<size_t>(first)].hi[k], box[static_cast<size_t>(other)].hi[k]);
        }
    }

    // One RayNode for Bullet's internal node `i` (or for the root leaf of a one-triangle
    // mesh): its lanes are i's children, an internal child replaced by its own two.
    // Returns the node's index and its depth.
    auto fold = [&](auto& self, int i) -> std::pair<int, int> {
        int lane[4], lanes = 0;
        if (nodes[i].isLeafNode()) {
            lane[lanes++] = i;
        } else {
            for (int k : {i + 1, second[static_cast<size_t>(i)]}) {
                if (nodes[k].isLeafNode()) {
                    lane[lanes++] = k;
                } else {
                    lane[lanes++] = k + 1;
                    lane[lanes++] = second[static_cast<size_t>(k)];
                }
            }
        }
        const int at = static_cast<int>(c.rayNodes.size());
        c.rayNodes.emplace_back();
        int depth = 1;
        for (int l = 0; l < 4; ++l) {
            Chunk::RayNode& r = c.rayNodes[static_cast<size_t>(at)];
            if (l >= lanes) {  // an empty box: no ray enters it
                for (int k = 0; k < 3; ++k) {
                    r.lo[k][l] = std::numeric_limits<float>::infinity();
                    r.hi[k][l] = -std::numeric_limits<float>::infinity();
                }
                r.child[l] = 0;
                continue;
            }
            const int k = lane[l];
            for (int a = 0; a < 3; ++a) {
                r.lo[a][l] = box[static_cast<size_t>(k)].lo[a];
                r.hi[a][l] = box[static_cast<size_t>(k)].hi[a];
            }
            if (nodes[k].isLeafNode()) {
                r.child[l] = ~leafOf[static_cast<size_t>(k)];
            } else {
                auto [child, below] = self(self, k);
                c.rayNodes[static_cast<size_t>(at)].child[l] = child;
                depth = std::max(depth, 1 + below);
            }
        }
        return {at, depth};
    };
    c.rayDepth = fold(fold, 0).second;
}

// btDbvt::rayTestInternal and btDbvt::collideTV walk a tree the same way, from a stack,
// pushing an internal node's first child and then its second: the leaves come in one fixed
// order (second subtree before first), the moving set's tree before the fixed set's
// (btDbvtBroadphase::rayTest). The aabb query around the origin lists every leaf a ray of
// that length can reach, in that order; a leaf's box lies inside every box above it, so
// testing those leaves alone, in that order, with btRayAabb2's test, visits what Bullet's
// ray walk visits, in the same order.
BulletWorld::Impl::RayLeaves& BulletWorld::Impl::leavesAround(const btVector3& origin, btScalar length) {
    RayLeaves& leaves = rayLeaves;
    if (leaves.revision == broadphase.revision && leaves.origin == origin && length <= leaves.length) return leaves;
    leaves.revision = broadphase.revision;
    leaves.origin = origin;
    leaves.length = length;
    struct Collect : btDbvt::ICollide {
        std::vector<const btDbvtNode*>& nodes;
        explicit Collect(std::vector<const btDbvtNode*>& n) : nodes(n) {}
        void Process(const btDbvtNode* node) override { nodes.push_back(node); }
    } collect(leaves.nodes);
    leaves.nodes.clear();
    // A centimetre more on every side, for rounding at the ray's far end.
    const btScalar reach = length + btScalar(0.01);
    const btDbvtVolume around =
        btDbvtVolume::FromMM(origin - btVector3(reach, reach, reach), origin + btVector3(reach, reach, reach));
    for (const btDbvt& tree : broadphase.m_sets) tree.collideTV(tree.m_root, around, collect);
    const size_t n = leaves.nodes.size();
    for (auto& side : leaves.bound)
        for (auto& axis : side) axis.resize(n);
    leaves.proxy.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const btDbvtNode* node = leaves.nodes[i];
        for (int k = 0; k < 3; ++k) {
            leaves.bound[0][k][i] = node->volume.Mins()[k];
            leaves.bound[1][k][i] = node->volume.Maxs()[k];
        }
        leaves.proxy[i] = static_cast<btBroadphaseProxy*>(node->data);
    }
    leaves.met.resize(leaves.proxy.size());
    return leaves;
}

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

// Where a ray from `m` (relative to a sphere's centre) along `d` enters the sphere, as a
// fraction of `d`, if below `limit`.
bool sphereEntry(const btVector3& m, const btVector3& d, btScalar radius, btScalar limit, btScalar& fraction) {
    btScalar along = m.dot(d), outside = m.length2() - radius * radius;
    btScalar disc = along * along - d.length2() * outside;
    if (along >= 0 || disc < 0) return false;  // moving away, or passing by
    // The nearer root, in the form that keeps its digits near the surface.
    btScalar t = std::max(outside, btScalar(0)) / (-along + std::sqrt(disc));
    if (!(t < limit)) return false;
    fraction = t;
    return true;
}

// Where the ray from `from` to `to` first enters a box, sphere or capsule collider, exactly
// (Bullet's GJK cast stops up to a millimetre short, and strays on very long rays): the
// fraction of the ray, if below `limit`, and the outward normal there. False if it does not
// or if the shape is of another kind (`handled` tells which). The origin lies outside the
// shape (containsPoint).
bool exactHit(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar limit, bool& handled,
              btScalar& fraction, btVector3& normal) {
    const btCollisionShape* s = o.getCollisionShape();
    const btTransform& pose = o.getWorldTransform();
    handled = true;
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
            btVector3 inverse;
            unsigned int sign[3];
            for (int k = 0; k < 3; ++k) {
                inverse[k] = d[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[k];
                sign[k] = inverse[k] < 0;
            }
            const btVector3 bounds[2] = {-h, h};
            btScalar t = 0;
            if (!btRayAabb2(a, inverse, sign, bounds, t, 0, limit)) return false;
            // The face of the last slab the ray enters, as btRayAabb2 picks it (x, then y, z).
            int face = 0;
            btScalar enter = (bounds[sign[0]][0] - a[0]) * inverse[0];
            for (int k = 1; k < 3; ++k)
                if (btScalar e = (bounds[sign[k]][k] - a[k]) * inverse[k]; e > enter) {
                    enter = e;
                    face = k;
                }
            btVector3 n(0, 0, 0);
            n[face] = sign[face] ? 1 : -1;
            fraction = std::max(t, btScalar(0));
            normal = pose.getBasis() * n;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            btVector3 m = from - pose.getOrigin(), d = to - from;
            if (!sphereEntry(m, d, static_cast<const btSphereShape*>(s)->getRadius(), limit, fraction)) return false;
            normal = (m + d * fraction).normalized();
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            // The first of: the side (an endless cylinder, where it lies between the caps) and
            // the two cap spheres. Where the ray enters a cap sphere between the caps it is
            // inside the side already, so the first of the three is where it enters the capsule.
            auto* cap = static_cast<const btCapsuleShape*>(s);
            btScalar radius = cap->getRadius(), half = cap->getHalfHeight();
            int up = cap->getUpAxis();
            btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
            bool met = false;
            btScalar t = 0;
            btVector3 n;
            btVector3 across = a, step = d;
            across[up] = 0;
            step[up] = 0;
            if (sphereEntry(across, step, radius, limit, t) && std::fabs(a[up] + d[up] * t) <= half) {
                met = true;
                limit = t;
                n = across + step * t;
            }
            for (btScalar end : {-half, half}) {
                btVector3 m = a;
                m[up] -= end;
                if (sphereEntry(m, d, radius, limit, t)) {
                    met = true;
                    limit = t;
                    n = m + d * t;
                }
            }
            if (!met) return false;
            fraction = limit;
            normal = pose.getBasis() * n.normalized();
            return true;
        }
        default: handled = false; return false;
    }
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const BulletWorld::Impl* impl;
    const engine::RayQuery* query;
    btVector3 from, to;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    bool bulletMesh;  // cast the level mesh through Bullet's own tree walk instead of castLevelMesh
    struct Hit {
        btScalar fraction = 1;                      // of the ray
        const btCollisionObject* object = nullptr;  // null: nothing met
        Collider* collider = nullptr;
        btVector3 normal{0, 0, 0};
    };
    // The level mesh's nearest hit when it was cast before the walk (castMeshFirst).
    Hit mesh;
    bool meshCast = false;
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
    // as they do in Bullet; boxes, spheres and capsules are met here too, by their exact
    // tests (the nearer hit wins, the earlier one of two at the same distance). A collider
    // that holds the origin is never met: it is skipped before it is tested (the sight rays
    // start inside Vormel's own capsule); so are colliders the ray does not see (trigger
    // volumes on the ignore-rays layer) and those it could meet only past the nearest hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (int chunk = o->getUserIndex(); chunk >= 0) {
            if (bulletMesh) return true;
            if (chunk == 0 && meshCast) {
                if (mesh.object && mesh.fraction < m_closestHitFraction) const_cast<RayCallback*>(this)->take(mesh);
                return false;
            }
            return !const_cast<RayCallback*>(this)->castLevelMesh(*impl->chunks[static_cast<size_t>(chunk)]);
        }
        auto* c = static_cast<Collider*>(o->getUserPointer());
        if (!accepts(c) || containsPoint(*o, from)) return false;
        bool handled = false;
        btScalar f = 0;
        btVector3 n;
        if (exactHit(*o, from, to, m_closestHitFraction, handled, f, n)) const_cast<RayCallback*>(this)->take(Hit{f, o, c, n});
        if (handled) return false;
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
        normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
    bool castLevelMesh(BulletWorld::Impl::Chunk& c);
    // Casts the level mesh (when it is one piece) before the walk; its hit is taken when the
    // walk reaches it, as if it were cast there (the nearest hit on the mesh does not depend
    // on what was met before).
    void castMeshFirst() {
        if (bulletMesh || impl->chunks.size() != 1 || !castLevelMesh(*impl->chunks[0])) return;
        mesh = Hit{m_closestHitFraction, m_collisionObject, collider, normal};
        meshCast = true;
        take(Hit{});
    }
    void take(const Hit& h) {
        m_closestHitFraction = h.fraction;
        m_collisionObject = h.object;
        collider = h.collider;
        normal = h.normal;
    }
};

// Bullet's walk of the broadphase for one ray, as btCollisionWorld::rayTest prepares it (over
// the leaves around its origin in the order of that walk, leavesAround), but ending `reach`
// metres along the ray: every collider's broadphase box holds the points its cast can
// report, so one whose box the ray enters only past the mesh's nearest hit can neither beat
// nor tie that hit, and the walk need not go there.
struct RayWalk : btBroadphaseRayCallback {
    btTransform fromTrans, toTrans;
    btCollisionWorld::RayResultCallback& result;
    RayWalk(const btVector3& from, const btVector3& to, btScalar reach, btCollisionWorld::RayResultCallback& r) : result(r) {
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
    // The leaves the ray meets within its reach, in order. btRayAabb2's test without its
    // early exits, on the same products (the ray is in a box from the last slab it enters to
    // the first it leaves; a slab's own entry never lies past its exit), every leaf at once.
    void visit(BulletWorld::Impl::RayLeaves& leaves) {
        const btScalar o0 = fromTrans.getOrigin()[0], o1 = fromTrans.getOrigin()[1], o2 = fromTrans.getOrigin()[2];
        const btScalar i0 = m_rayDirectionInverse[0], i1 = m_rayDirectionInverse[1], i2 = m_rayDirectionInverse[2];
        const btScalar* near0 = leaves.bound[m_signs[0]][0].data();
        const btScalar* near1 = leaves.bound[m_signs[1]][1].data();
        const btScalar* near2 = leaves.bound[m_signs[2]][2].data();
        const btScalar* far0 = leaves.bound[1 - m_signs[0]][0].data();
        const btScalar* far1 = leaves.bound[1 - m_signs[1]][1].data();
        const btScalar* far2 = leaves.bound[1 - m_signs[2]][2].data();
        const btScalar reach = m_lambda_max;
        unsigned char* met = leaves.met.data();
        const size_t n = leaves.proxy.size();
        for (size_t i = 0; i < n; ++i) {
            btScalar enter = std::max(std::max((near0[i] - o0) * i0, (near1[i] - o1) * i1), (near2[i] - o2) * i2);
            btScalar leave = std::min(std::min((far0[i] - o0) * i0, (far1[i] - o1) * i1), (far2[i] - o2) * i2);
            met[i] = (enter <= leave) & (enter < reach) & (leave > btScalar(0));
        }
        for (size_t i = 0; i < n; ++i)
            if (met[i]) process(leaves.proxy[i]);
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

// The ray against a RayNode's four float boxes, in fractions of its length from `a` to `b`.
// (An axis the ray does not move along gets a huge inverse: a box that does not hold the
// ray on that axis then lies far out of reach, and one that does is not limited by it.)
struct RaySlabs {
    float origin[3], inverse[3];
    int nearSide[3], farSide[3];  // offsets into a RayNode's boxes: the side the ray enters, leaves
#if defined(__SSE__)
    __m128 origin4[3], inverse4[3];  // the same, in every lane
#endif
    RaySlabs(const btVector3& a, const btVector3& b) {
        for (int k = 0; k < 3; ++k) {
            float step = b[k] - a[k];
            origin[k] = a[k];
            inverse[k] = std::fabs(step) < 1e-30f ? std::copysign(1e30f, step) : 1.0f / step;
            nearSide[k] = (inverse[k] >= 0 ? 0 : 12) + 4 * k;
            farSide[k] = (inverse[k] >= 0 ? 12 : 0) + 4 * k;
#if defined(__SSE__)
            origin4[k] = _mm_set1_ps(origin[k]);
            inverse4[k] = _mm_set1_ps(inverse[k]);
#endif
        }
    }
    // Where the ray enters each box (no earlier than its start), and a bit per box that it
    // enters no later than it leaves it and than `reach`: the slab test, four boxes at once.
    int enters(const BulletWorld::Impl::Chunk::RayNode& r, float reach, float enter[4]) const {
        const float* box = r.lo[0];
#if defined(__SSE__)
        __m128 first = _mm_setzero_ps(), last = _mm_set1_ps(reach);
        for (int k = 0; k < 3; ++k) {
            first = _mm_max_ps(first, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(box + nearSide[k]), origin4[k]), inverse4[k]));
            last = _mm_min_ps(last, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(box + farSide[k]), origin4[k]), inverse4[k]));
        }
        _mm_storeu_ps(enter, first);
        return _mm_movemask_ps(_mm_cmple_ps(first, last));
#else
        int entered = 0;
        for (int l = 0; l < 4; ++l) {
            float first = 0, last = reach;
            for (int k = 0; k < 3; ++k) {
                first = std::max(first, (box[nearSide[k] + l] - origin[k]) * inverse[k]);
                last = std::min(last, (box[farSide[k] + l] - origin[k]) * inverse[k]);
            }
            enter[l] = first;
            entered |= (first <= last) << l;
        }
        return entered;
#endif
    }
};

// The level mesh's nodes front to back, skipping those the ray reaches only past the nearest
// hit so far. A leaf is tested only if Bullet's own tree walk (walkStacklessQuantizedTree-
// AgainstRay, on the quantized boxes) would test it, and its triangle through the same
// btTriangleRaycastCallback on the same vertices: the same hits, distances and normals as
// btCollisionWorld::rayTest. Returns false to leave the mesh to Bullet (a tree too deep).
bool RayCallback::castLevelMesh(BulletWorld::Impl::Chunk& c) {
    constexpr int kStack = 160;
    const btQuantizedBvh& bvh = *c.shape->getOptimizedBvh();
    // The stack holds at most three siblings left behind per level of the descent, and four
    // below the deepest. The leaves' corners were read (scaled) when the mesh was built, as
    // Bullet's walk reads them at each ray; the mesh and its scaling do not change after.
    if (3 * c.rayDepth + 1 > kStack || !(c.array->getScaling() == c.rayScale)) return false;
    if (c.rayNodes.empty()) return true;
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

    const RaySlabs slabs(a, b);
    LevelTriangleRay tri(*this, a, b, c.object.get());
    // Past `limit` the ray can meet nothing that beats or ties the nearest hit so far (a box
    // holds every point its triangles can report, with room for rounding): what lies beyond
    // is skipped. The order the leaves are met in does not change the result: of two hits at
    // the same distance LevelTriangleRay keeps the one Bullet keeps.
    auto limit = [&] { return static_cast<float>(tri.best) * 1.0001f + 1e-6f; };
    // Bullet's walk tests a leaf when the ray's quantized box overlaps the leaf's and the ray
    // meets its unquantized box: the same tests on the same numbers. (Its walk also requires
    // that of every node above, which holds whenever it holds for the leaf: a node's quantized
    // box holds its children's, and btRayAabb2 only widens its span of the ray on a wider box.)
    auto testLeaf = [&](const BulletWorld::Impl::Chunk::RayLeaf& leaf) {
        if (!testQuantizedAabbAgainstQuantizedAabb(quantizedMin, quantizedMax, leaf.quantizedMin, leaf.quantizedMax)) return;
        btScalar param = 1.0;
        if (!btRayAabb2(a, inverse, sign, leaf.bounds, param, 0.0f, lambdaMax)) return;
        btVector3 v[3] = {leaf.vertex[0], leaf.vertex[1], leaf.vertex[2]};
        tri.test(v, leaf.node, leaf.part, leaf.triangle);
    };

    // The nodes still to visit (as RayNode::child) and where the ray enters their boxes. (Two
    // arrays: an entry written as two numbers and read back as one pair stalls the load.)
    int stackNode[kStack];
    float stackT[kStack];
    int top = 0;
    for (int node = 0;;) {
        if (node >= 0) {
            const BulletWorld::Impl::Chunk::RayNode& r = c.rayNodes[static_cast<size_t>(node)];
            float enter[4];
            unsigned entered = static_cast<unsigned>(slabs.enters(r, limit(), enter));
            // A single child met is visited next, straight away; several are pushed farthest
            // first (sorted in place on the stack), so that the nearest is taken next.
            if (entered != 0 && (entered & (entered - 1)) == 0) {
                node = r.child[std::countr_zero(entered)];
                continue;
            }
            const int base = top;
            for (; entered; entered &= entered - 1) {
                const int l = std::countr_zero(entered);
                int j = top++;
                for (; j > base && stackT[j - 1] <= enter[l]; --j) {
                    stackNode[j] = stackNode[j - 1];
                    stackT[j] = stackT[j - 1];
                }
                stackNode[j] = r.child[l];
                stackT[j] = enter[l];
            }
        } else {
            testLeaf(c.rayLeaves[static_cast<size_t>(~node)]);
        }
        // Then the nearest node left that the ray enters before the nearest hit so far.
        while (top > 0 && stackT[top - 1] > limit()) --top;
        if (top == 0) break;
        node = stackNode[--top];
    }
    if (tri.bestNode >= 0) {
        m_closestHitFraction = tri.best;
        m_collisionObject = c.object.get();
        collider = tri.bestCollider;
        normal = pose.getBasis() * tri.bestNormal;
    }
    return true;
}

// The most broadphase leaves for which rays take the aabb query around their origin.
constexpr int kFanQueryLeaves = 96;

}  // namespace

bool BulletWorld::raycast(const engine::RayQuery& q, engine::RaycastHit& hit) { return cast(q, hit, false); }
bool BulletWorld::raycastThroughBullet(const engine::RayQuery& q, engine::RaycastHit& hit) { return cast(q, hit, true); }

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
        // Up to about a hundred colliders, Bullet's aabb query around the origin, made once for
        // the rays that share it (a sight fan), and a test of each leaf it found is cheaper
        // than Bullet's ray walk down the trees; past that the walk is, as it visits only what
        // lies along the ray (both measured in a gameplay frame of the house).
        const btDbvt* sets = impl_->broadphase.m_sets;
        if (sets[0].m_leaves + sets[1].m_leaves <= kFanQueryLeaves)
            walk.visit(impl_->leavesAround(from, dist));
        else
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

}  // namespace runtime
