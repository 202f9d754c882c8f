// The level checker: reads a gameplay scene through the real host (scene load, physics,
// navigation bake) and lists every problem it finds, one line each.
//
// Checked: each lock entry has its key (tag "Key", named by the entry index) and its
// padlock (tag "Lock", named by the index) or, at entry 2, the digital lock
// ("DegitalLock"); Detection's `Keys` has one indicator per entry; every usable hiding
// point of every key (all but the last of a list, which the placement never chooses), the
// injection gun ("InjectionGun"), the main door ("MainDoor"), the exit trigger ("Com"),
// every hiding place and every drawer are reachable on the navigation mesh from the
// player's start; every drawer the aim can meet (tag "Drawer" with a collider) has a
// DrawerControl with its animation controller and both handlers set, and a key point in a
// drawer's tray belongs to a drawer whose control can carry the key out; every
// waypoint of every VormelControl lies on the mesh; every trigger volume is on the
// ignore-rays layer; every scene reference the game needs of a gameplay component is set
// (the dart's countdown display and label, the enemies' blood screen and eyes, the hiding
// places' cameras and buttons, the managers' panels: the list is neededReferences()).
//
// Reachable: the target lies within kTargetReachHorizontal metres horizontally and
// kTargetReachVertical metres vertically of the mesh, and a path joins the mesh point
// nearest the player's start to the mesh point nearest the target.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/navigation.h"
#include "engine/world.h"
#include "runtime/host/game_host.h"

namespace app {

struct LevelCheckLimits {
    static constexpr float kTargetReachHorizontal = 1.5f;  // metres from a target to the mesh
    static constexpr float kTargetReachVertical = 2.0f;    // an item up to eye height above the floor
    static constexpr float kWaypointHorizontal = 0.5f;     // metres from a waypoint to the mesh
    static constexpr float kWaypointVertical = 1.0f;
};

// The scene references a gameplay component must have set (by its registered type and
// field names); an object list must have every entry set.
struct NeededReferences {
    const char* type;
    std::vector<const char*> fields;
};
const std::vector<NeededReferences>& neededReferences();

// Every problem of the scene open in `world`, in a fixed order; empty when the level is ok.
std::vector<std::string> checkOpenLevel(engine::World& world, const engine::Navigation* navigation);

// Loads `scene` (a scene name of the build list, or a path to a .json file) into the
// host's world and checks it. A scene that does not load is one problem: the loader's message
// (such as a scene setting a read-only field: run-time state, which the component sets
// itself as the game runs and no scene may set).
std::vector<std::string> checkLevel(runtime::GameHost& host, const std::string& scene);

// Prints the problems one a line, then "N problem(s)" or "level ok"; returns the exit
// status: 1 if any problem, 0 otherwise.
int reportLevel(const std::vector<std::string>& problems, std::FILE* out);

}  // namespace app
