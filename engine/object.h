// Scene objects: name, tag, layer, active state, transform, hierarchy and components.
//
// An object's own active flag differs from its active-in-hierarchy state: the child of
// a hidden parent keeps its flag but is inactive. Inactive objects get no calls, their
// sequences stop and (in the physics world) their colliders are out of the world.
// Positions are metres, rotations unit quaternions, angles degrees.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class World;

enum class Space { World, Self };

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    bool persistent() const { return persistent_; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    // Re-parents; with keepWorldPose the world position, rotation and (approximately) scale stay.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Finds a descendant by a path of names separated by '/'.
    SceneObject* find(const std::string& path) const;
    bool isDescendantOf(const SceneObject& ancestor) const;
    // "House/Doors/Kitchen".
    std::string path() const;

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return engine::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(euler(degrees)); }
    Vec3 localEulerAngles() const { return engine::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(euler(degrees)); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler angles in degrees, about the object's own axes or the world's.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    // Rotates position and rotation about a world point and axis.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Turns the object's forward toward a world point.
    void lookAt(const Vec3& point, const Vec3& up = Vec3(0, 1, 0));
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const;

    // Components.
    template <class T>
    T* addComponent();
    Component* addComponent(const std::string& typeName);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    Component* getComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A counter that changes whenever this object's world pose may have changed (it or an
    // ancestor moved or was re-parented), for caches of world poses.
    uint64_t poseVersion() const;

private:
    // The runtime's one way in (runtime/core/core_access.h): it links hierarchies, marks
    // objects destroyed or kept, and sets what a scene file or a template gives an object.
    friend struct runtime::CoreAccess;
    // Adds the component and lets the world know of it.
    Component* attach(std::unique_ptr<Component> component, const TypeInfo* type);
    void refreshActive(bool parentActive);
    // The world pose is kept once computed, until this object or an ancestor moves: a
    // move marks the object and its descendants stale (stopping at one already stale, whose
    // descendants are stale too), and the next read recomputes it from the parent's.
    struct WorldPose {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    const WorldPose& worldPose() const;
    void markMoved();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the world adds the object
    bool destroyed_ = false;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable WorldPose pose_;
    mutable bool poseStale_ = true;
    uint64_t poseVersion_ = 0;  // bumped when the pose goes stale
    std::vector<std::unique_ptr<Component>> components_;
};

const TypeInfo* findTypeInfo(const std::type_info& type);

template <class T>
T* SceneObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(), findTypeInfo(typeid(T))));
}

template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Shows or hides an object that may be unset: sets its own active flag, does nothing for null.
void setActive(SceneObject* object, bool active);

}  // namespace engine
