// The level checker's checks, in the order they are reported.
#include "app/level_checker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/context.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "game/enemy/VormelControl.h"
#include "game/player/Detection.h"
#include "game/player/DoorLockController.h"
#include "game/player/DrawerControl.h"
#include "game/player/HideMe.h"
#include "runtime/host/scene_file.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Walks up the parents and puts each name in front, so C under B under A gives 'A/B/C'. The quotes
// are part of the result, so callers join it straight into their messages.
std::string pathOf(const SceneObject& o) {
    std::string p = o.name();
    for (const SceneObject* q = o.parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return "'" + p + "'";
}

// Depth first: an object goes into the list before its children are visited, which gives
// allObjects its parents-first order.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (SceneObject* c : o.children()) collect(*c, out);
}

// Every object of the open scene, active or not, parents before children.
std::vector<SceneObject*> allObjects(const engine::World& world) {
    std::vector<SceneObject*> out;
    for (SceneObject* r : world.roots()) collect(*r, out);
    return out;
}

// The result keeps the order of the object list. This makes the order of the reports fixed, and
// front() is the first such component in scene order.
template <class T>
std::vector<T*> allComponents(const std::vector<SceneObject*>& objects) {
    std::vector<T*> out;
    for (SceneObject* o : objects)
        for (T* c : o->getComponents<T>()) out.push_back(c);
    return out;
}

std::vector<SceneObject*> tagged(const std::vector<SceneObject*>& objects, const std::string& tag) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : objects)
        if (o->compareTag(tag)) out.push_back(o);
    return out;
}

// The lock index a name gives ("0", "1", ...), -1 when it is not a plain decimal index.
int indexOf(const std::string& name) {
    // A leading zero is refused because lock entries are matched against std::to_string, which
    // never writes one: "3" is an index, "03" is not. Six digits at most keep the value at 999999
    // or below, so the sum below cannot overflow an int.
    if (name.empty() || name.size() > 6 || (name.size() > 1 && name[0] == '0')) return -1;
    int v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Height is left out here; onMesh compares it separately against its own limit.
float horizontal(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// One pass over an open scene. The constructor takes a snapshot of the objects as plain pointers,
// so the scene must not lose objects while the checks run. Each check appends to problems_ and
// goes on where it can, so a single run lists as many problems as possible.
class Checker {
public:
    Checker(engine::World& world, const engine::Navigation* nav) : objects_(allObjects(world)), nav_(nav) {}

    std::vector<std::string> run() {
        // Must come first: it finds lock_ and detection_, which reachability() and drawers() read.
        // The order of the calls is also the order of the report.
        locks();
        // Without a mesh every target would count as unreachable, so both mesh checks are skipped
        // and one line stands for them. The other checks need no mesh and still run.
        if (nav_ && nav_->hasMesh()) {
            reachability();
            waypoints();
        } else {
            problem("no navigation mesh was baked for the scene");
        }
        hidingPlaces();
        drawers();
        triggers();
        references();
        // Moves the list out of the member, so a Checker is good for one run.
        return std::move(problems_);
    }

private:
    void problem(std::string text) { problems_.push_back(std::move(text)); }

    void locks() {
        auto controllers = allComponents<DoorLockController>(objects_);
        // Leaving here keeps both lock_ and detection_ null, and the later checks test for that
        // before using them.
        if (controllers.empty()) return problem("no DoorLockController in the scene");
        // Not a reason to stop: the first controller in scene order is checked, the others are
        // only reported as surplus.
        if (controllers.size() > 1) problem("more than one DoorLockController in the scene");
        lock_ = controllers.front();
        const auto& entries = lock_->DoorCon;
        if (entries.empty()) problem("the lock list of DoorLockController is empty");

        auto padlocks = tagged(objects_, "Lock");
        auto keys = tagged(objects_, "Key");
        for (size_t i = 0; i < entries.size(); ++i) {
            std::string name = std::to_string(i);
            std::string entry = "lock entry " + name;
            // The chain below reports at most one fault for a key, the first that applies:
            // missing, then wrong tag, then wrong name. The null test has to lead because the
            // other two read the object.
            const SceneObject* key = entries[i].key;
            if (!key)
                problem(entry + ": no key (tag \"Key\", named \"" + name + "\")");
            else if (!key->compareTag("Key"))
                problem(entry + ": key " + pathOf(*key) + " is not tagged \"Key\"");
            else if (key->name() != name)
                problem(entry + ": key " + pathOf(*key) + " is not named \"" + name + "\"");
            if (entries[i].keyPoints.empty()) problem(entry + ": no hiding point for its key");
            for (size_t j = 0; j < entries[i].keyPoints.size(); ++j)
                if (!entries[i].keyPoints[j]) problem(entry + ": hiding point " + std::to_string(j) + " is not set");

            // One padlock with the entry's name is enough.
            bool padlock = false;
            for (SceneObject* p : padlocks) padlock |= p->name() == name;
            // This entry is the reverse of the others: it needs an object tagged "DegitalLock" and
            // must have no padlock of its own name, whereas every other entry must have one.
            if (static_cast<int>(i) == DoorLockController::kDigitalLock) {
                if (tagged(objects_, "DegitalLock").empty()) problem(entry + ": no digital lock (tag \"DegitalLock\")");
                if (padlock)
                    problem(entry + ": a padlock (tag \"Lock\") is named \"" + name + "\" but entry " + name +
                            " is the digital lock");
            } else if (!padlock) {
                problem(entry + ": no padlock (tag \"Lock\", named \"" + name + "\")");
            }
        }
        // Keys and padlocks whose names are no entry's index are passed over by the game.
        auto strays = [&](const std::vector<SceneObject*>& list, const std::string& what, int taken) {
            for (SceneObject* o : list) {
                // With four entries, "0" to "3" belong to an entry, while "4", "03" and "key" are
                // strays. `taken` is an index that also counts as a stray: for padlocks it is the
                // digital lock's entry, so a padlock with that name gets a second line here. Keys
                // pass -1, which rules out no further index.
                int index = indexOf(o->name());
                if (index < 0 || static_cast<size_t>(index) >= entries.size() || index == taken)
                    problem(what + " " + pathOf(*o) + " is named by no lock entry");
            }
        };
        strays(padlocks, "padlock", DoorLockController::kDigitalLock);
        strays(keys, "key", -1);

        auto detections = allComponents<Detection>(objects_);
        if (detections.empty()) return problem("no Detection in the scene (the player's interaction controller)");
        // Kept for reachability(), which falls back on this object as the player's start when
        // nothing is tagged "Player".
        detection_ = detections.front();
        if (detection_->Keys.size() != entries.size())
            problem("Detection.Keys has " + std::to_string(detection_->Keys.size()) + " indicator(s) for " +
                    std::to_string(entries.size()) + " lock entries");
        for (size_t i = 0; i < detection_->Keys.size(); ++i)
            if (!detection_->Keys[i]) problem("Detection.Keys[" + std::to_string(i) + "] is not set");
        if (!detection_->injectionGun) problem("Detection.injectionGun is not set");
    }

    // Whether the mesh holds a point near `p`; `out` is that mesh point.
    bool onMesh(const Vec3& p, float horizontalReach, float verticalReach, Vec3& out) const {
        // The search gets the larger of the two reaches, so a point it finds may still break the
        // smaller one; hence both distances are tested again. With reaches of 1.5 and 2.0, a mesh
        // point 1.8 m to the side is refused although it is within 2.0. `out` is read only once a
        // point has been found.
        return nav_->nearestPoint(p, std::max(horizontalReach, verticalReach), out) && horizontal(p, out) <= horizontalReach &&
               std::fabs(p.y - out.y) <= verticalReach;
    }

    // Relies on start_, so it may be called only after reachability() has set it. A path length
    // that is not finite means that no path joins the two mesh points.
    bool reachable(const Vec3& target) {
        Vec3 end;
        if (!onMesh(target, LevelCheckLimits::kTargetReachHorizontal, LevelCheckLimits::kTargetReachVertical, end)) return false;
        return std::isfinite(nav_->pathLength(start_, end));
    }

    void mustReach(const SceneObject& o, const std::string& what) {
        if (!reachable(o.position()))
            problem(what + " " + pathOf(o) + " is not reachable on the navigation mesh from the player's start");
    }

    // No object with the tag is a problem in itself; when there are several, each one must be
    // reachable.
    void mustReachTagged(const std::string& tag, const std::string& what) {
        auto list = tagged(objects_, tag);
        if (list.empty()) problem("no " + what + " (tag \"" + tag + "\")");
        for (SceneObject* o : list) mustReach(*o, what);
    }

    void reachability() {
        // The tag wins over the Detection component; with several tagged objects the first in
        // scene order is the start.
        const SceneObject* player = nullptr;
        if (auto list = tagged(objects_, "Player"); !list.empty())
            player = list.front();
        else if (detection_)
            player = &detection_->sceneObject();
        if (!player) return problem("no player start (an object tagged \"Player\" or carrying Detection)");
        // Also fills start_, from which every path below is measured. Without a start on the mesh
        // each target would be reported, so the check ends with this one line.
        if (!onMesh(player->position(), LevelCheckLimits::kTargetReachHorizontal, LevelCheckLimits::kTargetReachVertical, start_))
            return problem("the player's start " + pathOf(*player) + " is not on the navigation mesh");

        if (lock_) {
            const auto& entries = lock_->DoorCon;
            for (size_t i = 0; i < entries.size(); ++i) {
                const auto& points = entries[i].keyPoints;
                // The placement draws from all but the last point; one point is used as it is.
                size_t usable = points.size() > 1 ? points.size() - 1 : points.size();
                // Three points give j = 0 and 1, a single point gives j = 0, and an empty list
                // gives no pass at all. Points that are not set are skipped, since locks() has
                // already reported them.
                for (size_t j = 0; j < usable; ++j)
                    if (points[j])
                        mustReach(*points[j], "lock entry " + std::to_string(i) + ": hiding point " + std::to_string(j));
            }
        }
        mustReachTagged("InjectionGun", "injection gun");
        mustReachTagged("MainDoor", "main door");
        mustReachTagged("Com", "exit trigger");
        // Unlike the three tags above, a scene without hiding places or drawers is no problem
        // here; only those present must be reachable.
        for (HideMe* h : allComponents<HideMe>(objects_)) mustReach(h->sceneObject(), "hiding place");
        for (DrawerControl* d : allComponents<DrawerControl>(objects_)) mustReach(d->sceneObject(), "drawer");
    }

    // Every drawer the aim can meet has a control that opens and shuts it; a key hidden in
    // a drawer's tray is carried out by that drawer only if its control knows the lock list.
    void drawers() {
        for (SceneObject* o : tagged(objects_, "Drawer")) {
            if (!o->getComponent<engine::Collider>()) continue;  // not met by the aim: a drawer's frame
            auto* control = o->getComponent<DrawerControl>();
            if (!control) {
                problem("drawer " + pathOf(*o) + " has no DrawerControl: a press on it does nothing");
                // The tests below read the control, so a drawer without one is done here.
                continue;
            }
            std::string who = "DrawerControl on " + pathOf(*o);
            if (!control->anim) problem(who + ": anim is not set");
            if (control->onOpen.empty()) problem(who + ": onOpen has no handler");
            if (control->onClose.empty()) problem(who + ": onClose has no handler");
        }
        if (!lock_) return;
        // Looks at every set point, the last of each list included. A point is reported once for
        // each drawer that holds it and has no doorController; drawers with one are passed without
        // asking holds().
        for (size_t i = 0; i < lock_->DoorCon.size(); ++i)
            for (size_t j = 0; j < lock_->DoorCon[i].keyPoints.size(); ++j) {
                const SceneObject* point = lock_->DoorCon[i].keyPoints[j];
                if (!point) continue;
                for (DrawerControl* d : allComponents<DrawerControl>(objects_)) {
                    if (!d->doorController && d->holds(point->position()))
                        problem("lock entry " + std::to_string(i) + ": hiding point " + std::to_string(j) + " lies in drawer " +
                                pathOf(d->sceneObject()) + ", whose control has no doorController to carry the key out");
                }
            }
    }

    void waypoints() {
        // Waypoints have tighter limits than the player's targets, 0.5 m sideways and 1.0 m in
        // height, and only need to lie on the mesh: no path to them is looked for.
        for (VormelControl* v : allComponents<VormelControl>(objects_)) {
            std::string who = "VormelControl on " + pathOf(v->sceneObject());
            if (v->wayPoints.empty()) problem(who + " has no waypoint");
            for (size_t i = 0; i < v->wayPoints.size(); ++i) {
                std::string what = who + ": waypoint " + std::to_string(i);
                // Needed only as the output of onMesh; the point itself is not used.
                Vec3 at;
                if (!v->wayPoints[i])
                    problem(what + " is not set");
                else if (!onMesh(v->wayPoints[i]->position(), LevelCheckLimits::kWaypointHorizontal,
                                 LevelCheckLimits::kWaypointVertical, at))
                    problem(what + " " + pathOf(*v->wayPoints[i]) + " is off the navigation mesh");
            }
        }
    }

    void hidingPlaces() {
        for (HideMe* h : allComponents<HideMe>(objects_)) {
            bool trigger = false;
            // One trigger among the object's colliders is enough; solid ones beside it do no harm.
            for (engine::Collider* c : h->sceneObject().getComponents<engine::Collider>()) trigger |= c->isTrigger;
            if (!trigger) problem("hiding place " + pathOf(h->sceneObject()) + " has no trigger volume");
        }
    }

    void triggers() {
        for (SceneObject* o : objects_) {
            bool trigger = false;
            for (engine::Collider* c : o->getComponents<engine::Collider>()) trigger |= c->isTrigger;
            // The layer belongs to the object, not to a collider, so a single trigger collider
            // puts the whole object under this rule. An object with several triggers still gets
            // one line.
            if (trigger && o->layer() != engine::kIgnoreRaycastLayer)
                problem("trigger " + pathOf(*o) + " is on layer " + std::to_string(o->layer()) + ", not the ignore-rays layer " +
                        std::to_string(engine::kIgnoreRaycastLayer));
        }
    }

    void references() {
        for (SceneObject* o : objects_)
            for (const auto& c : o->components())
                for (const NeededReferences& needed : neededReferences()) {
                    // Works from the components present: a listed type that no object carries
                    // gives no problem.
                    if (c->typeName() != needed.type) continue;
                    const engine::TypeInfo* type = engine::Registry::instance().find(needed.type);
                    for (const char* name : needed.fields) {
                        std::string what = std::string(needed.type) + " on " + pathOf(*o) + ": " + name;
                        // Fields are looked up by name through the registry, so an unregistered
                        // type or a misspelt field ends in the "is no field of" line instead of a
                        // null access.
                        const engine::FieldInfo* field = type ? type->field(name) : nullptr;
                        if (!field) {
                            problem(what + " is no field of " + needed.type);
                            continue;
                        }
                        // The order of the tests matters: null first, then an empty list, then the
                        // entries one by one. A list of three with its middle entry unset gives
                        // one line ending in "[1] is not set".
                        engine::Value v = field->get(*c);
                        if (v.isNull())
                            problem(what + " is not set");
                        else if (v.isList() && v.asList().empty())
                            problem(what + " has no entries");
                        else if (v.isList())
                            for (size_t i = 0; i < v.asList().size(); ++i)
                                if (v.asList()[i].isNull()) problem(what + "[" + std::to_string(i) + "] is not set");
                    }
                }
    }

    std::vector<SceneObject*> objects_;
    // Not owned, and may be null; run() tests it before any check that uses the mesh.
    const engine::Navigation* nav_;
    DoorLockController* lock_ = nullptr;
    Detection* detection_ = nullptr;
    // The mesh point nearest the player, not the player's own position; valid only after
    // reachability() has found it.
    Vec3 start_{0, 0, 0};
    std::vector<std::string> problems_;
};

}  // namespace

// Detection's Keys and injectionGun are checked with the locks above.
const std::vector<NeededReferences>& neededReferences() {
    // Built on the first call and kept, so the returned reference stays valid. The strings must
    // match the registered names letter for letter, odd spellings included. A wrong field name is
    // reported when its component is in the scene, but a wrong type name matches no component and
    // its fields go unchecked.
    static const std::vector<NeededReferences> list = {
        {"Injection",
         {"counter", "CountDownUI", "CountDownUI2", "VormelRagdoll", "VormelRagdoll2", "VormelRagdoll3", "Vormel", "Vormel2",
          "Vormel3"}},
        {"Detection",
         {"injection", "BtnInjection", "doorController", "lockedUI", "CrosshairTemplate", "vormelDetection", "vormelDetection2",
          "vormelDetection3"}},
        {"VormelDetection", {"bloodScreen", "ragdollTemplate", "mainCam", "controll", "source", "rayDrawPos", "player"}},
        {"HideMe", {"Player", "hideCam", "hideBtn", "showBtn", "joyStick"}},
        {"DoorLockController", {"GreenMeter"}},
        {"evilruning", {"target", "startposition"}},
        {"evilruning1", {"target", "startposition"}},
        {"GameManager",
         {"LevelComplete", "GameOver", "pausePanel", "RateUsPanel", "GamePlayPanel", "GamePlayTip", "touchControls", "AllVormels",
          "FPSPlayer", "Players"}},
        {"DaysController", {"daysPanel", "animCam"}},
        {"Manager", {"animCam", "player", "gameplaypanel", "mainCam", "joyStick"}},
        {"levelManager", {"Players"}},
        {"OrbitCamera", {"PlayerOBJ"}},
    };
    return list;
}

std::vector<std::string> checkOpenLevel(engine::World& world, const engine::Navigation* navigation) {
    return Checker(world, navigation).run();
}

std::vector<std::string> checkLevel(runtime::GameHost& host, const std::string& scene) {
    std::string error;
    // A failed load returns at once with a list of one, so the checks never see a scene that is
    // only partly there. The navigation is read from the context only after the load.
    if (!runtime::loadSceneOrFile(host.world(), scene, error)) return {"the scene " + scene + " does not load: " + error};
    return checkOpenLevel(host.world(), host.context().navigation);
}

int reportLevel(const std::vector<std::string>& problems, std::FILE* out) {
    // The text goes in as an argument, not as the format, so a percent sign in an object's name
    // prints as it is.
    for (const std::string& p : problems) std::fprintf(out, "%s\n", p.c_str());
    if (problems.empty())
        std::fprintf(out, "level ok\n");
    else
        std::fprintf(out, "%zu problem(s)\n", problems.size());
    std::fflush(out);
    return problems.empty() ? 0 : 1;
}

}  // namespace app
