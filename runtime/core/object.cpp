// Scene objects: hierarchy, active state and transform maths.
#include "engine/object.h"

#include <algorithm>

#include "engine/reflect.h"
#include "runtime/core/core_access.h"
#include "runtime/core/world_core.h"

namespace engine {

// Keeps a tree of objects whose local transforms are the stored truth and whose world poses are
// cached. A change to a transform or parent marks the subtree stale, and the next world-space read
// recomputes the pose from the parents down. Active state also flows from parent to child, but at
// once, with the world told of each object that changes. Components are attached to the object
// first and then announced to the world.
SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // Children depend on this object only through this flag, so when it stays the same the whole
    // subtree can be left alone.
    if (now == activeInHierarchy_) return;
    // Stored before the world is told, so that anything reading the flag during that call gets the
    // new state.
    activeInHierarchy_ = now;
    // Parents go live, and go down, before their children.
    runtime::WorldCore& world = runtime::WorldCore::of(*world_);
    if (now)
        world.objectActivated(*this);
    else
        world.objectDeactivated(*this);
    // Goes by index because a child appended during these calls could invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    // A cycle would make worldPose() and path() recurse without end.
    if (parent && parent->isDescendantOf(*this)) return;
    // The world pose has to be read while the old parent is still in place.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local scale 3. An axis the parent flattens
        // to 0 gets 0 instead of a division by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    }
    // Without keepWorldPose no setter has run, yet the same local values now mean another world
    // pose.
    markMoved();
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Walks down one name at a time from this object's children, inactive ones included. The first
// live match is final: if it lacks the next part, a later sibling of the same name is not tried.
SceneObject* SceneObject::find(const std::string& path) const {
    const SceneObject* at = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (auto* c : at->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(at);
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

// Begins with the root's own name, whereas find() begins below the object it is called on.
std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void SceneObject::markMoved() {
    // This holds because worldPose() refreshes the parent before the child, so a fresh object
    // never sits under a stale one.
    if (poseStale_) return;  // its descendants are stale already
    poseStale_ = true;
    ++poseVersion_;
    for (SceneObject* c : children_) c->markMoved();
}

const SceneObject::WorldPose& SceneObject::worldPose() const {
    if (poseStale_) {
        if (parent_) {
            const WorldPose& p = parent_->worldPose();
            // Scale, then rotation, then offset: local (1,0,0) under an unrotated parent at
            // (10,0,0) with scale 2 lands at (12,0,0).
            pose_.position = p.position + p.rotation * (p.scale * localPosition_);
            pose_.rotation = p.rotation * localRotation_;
            pose_.scale = p.scale * localScale_;
        } else {
            pose_ = {localPosition_, localRotation_, localScale_};
        }
        poseStale_ = false;
    }
    return pose_;
}

// Several moves with no read between them count as one, since markMoved() bumps the counter only
// when the pose was fresh. Compare versions for equality; they do not count moves.
uint64_t SceneObject::poseVersion() const {
    // Read while fresh: the next move after this read bumps the counter.
    worldPose();
    return poseVersion_;
}

void SceneObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markMoved();
}
void SceneObject::setLocalRotation(const Quat& q) {
    // Keeps rounding errors from building up over repeated rotations.
    localRotation_ = glm::normalize(q);
    markMoved();
}
void SceneObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markMoved();
}

Vec3 SceneObject::position() const { return worldPose().position; }

void SceneObject::setPosition(const Vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Quat SceneObject::rotation() const { return worldPose().rotation; }

// With parent rotation P the local one is inverse(P) * q, so that P times it gives q back.
void SceneObject::setRotation(const Quat& q) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

Vec3 SceneObject::lossyScale() const { return worldPose().scale; }

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    const WorldPose& p = worldPose();
    return p.position + p.rotation * (p.scale * local);
}

// Undoes transformPoint() in reverse order: offset, rotation, scale. A zero scale cannot be
// undone, so that axis gives 0.
Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    const WorldPose& p = worldPose();
    Vec3 s = p.scale;
    Vec3 d = glm::inverse(p.rotation) * (world - p.position);
    return Vec3(s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0);
}

Vec3 SceneObject::inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

void SceneObject::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void SceneObject::rotate(const Vec3& eulerDegrees, Space space) {
    Quat r = euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void SceneObject::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = angleAxis(degrees, axis);
    // The position swings about the point and the facing turns by the same amount: 180 degrees
    // about y through the origin takes (2,0,0) to (-2,0,0).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void SceneObject::lookAt(const Vec3& point, const Vec3& up) {
    Vec3 d = point - position();
    // A point at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(d) < kEpsilon) return;
    setRotation(lookRotation(d, up));
}

Component* SceneObject::attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    // Ownership is handed over here, so only the returned pointer may be used afterwards.
    Component* c = runtime::CoreAccess::attach(*this, std::move(component), type);
    runtime::WorldCore::of(*world_).componentAdded(*c);
    return c;
}

Component* SceneObject::addComponent(const std::string& typeName) {
    const TypeInfo* t = Registry::instance().find(typeName);
    if (!t) return nullptr;
    return attach(t->create(), t);
}

// Matches the exact registered name and returns the first hit; destroyed components can still be
// in the list and are passed over.
Component* SceneObject::getComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (!c->destroyed() && c->typeInfo() && c->typeInfo()->name == typeName) return c.get();
    return nullptr;
}

void setActive(SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace engine
