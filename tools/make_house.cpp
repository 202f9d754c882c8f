// Makes the house level: copies every object of the gameplay interface given as input (its
// canvas, panels and game scripts) and adds
// one floor (a hall and eight rooms), doors, furniture, stools, drawers, hiding places, the
// main door with its four locks, keys and their hiding points, the injection gun, the scares,
// the exit, the three enemy variants with their waypoints and the player's body.
// Build and run from the repository:
//   cmake --build build --target make_house
//   build/tools/make_house content/sources/gameplay_ui.json content/scenes/GamePlay.json
// then check the result with: build/vormel --check-level content/scenes/GamePlay.json
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr double kWallHeight = 3.0;
constexpr double kWallThick = 0.2;
constexpr double kGap = 1.4;  // door openings, metres

// A prefix and a number ("K" and 2 make "K2"), appended rather than concatenated.
std::string named(const std::string& prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

Json vec(double x, double y, double z) { return Json::array({x, y, z}); }

Json object(const std::string& name, Json position = nullptr) {
    Json o;
    o["name"] = name;
    if (!position.is_null()) o["position"] = std::move(position);
    return o;
}

Json box(Json size, bool isStatic, bool walkable = true) {
    Json c = {{"type", "BoxCollider"}, {"size", std::move(size)}};
    if (isStatic) c["isStatic"] = true;
    if (!walkable) c["navWalkable"] = false;
    return c;
}

Json trigger(Json size) { return {{"type", "BoxCollider"}, {"size", std::move(size)}, {"isTrigger", true}}; }

void add(Json& parent, Json child) { parent["children"].push_back(std::move(child)); }
void give(Json& o, Json component) { o["components"].push_back(std::move(component)); }

// Static wall pieces along one line, leaving the given openings (centres along the line).
void wallLine(Json& walls, const std::string& name, bool alongX, double fixed, double from, double to,
              const std::vector<double>& openings) {
    double start = from;
    int piece = 0;
    auto emit = [&](double a, double b) {
        if (b - a < 0.05) return;
        double mid = (a + b) / 2, len = b - a;
        Json w = alongX ? object(name + "_" + std::to_string(piece++), vec(mid, kWallHeight / 2, fixed))
                        : object(name + "_" + std::to_string(piece++), vec(fixed, kWallHeight / 2, mid));
        give(w, box(alongX ? vec(len, kWallHeight, kWallThick) : vec(kWallThick, kWallHeight, len), true));
        add(walls, std::move(w));
    };
    for (double c : openings) {
        emit(start, c - kGap / 2);
        start = c + kGap / 2;
    }
    emit(start, to);
}

Json* find(Json& list, const std::string& name) {
    for (Json& o : list)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// A 64 x 64 element at the canvas centre, or anchored at `anchor` (0..1 of the canvas) and
// moved by `offset` canvas units from there.
Json uiBox(const std::string& name, bool active, Json extra = Json::array(), Json anchor = nullptr,
           Json offset = nullptr, double size = 64) {
    Json o = object(name);
    if (!active) o["active"] = false;
    Json rect = {{"type", "RectTransform"}, {"size", Json::array({size, size})}};
    if (!anchor.is_null()) {
        rect["anchorMin"] = anchor;
        rect["anchorMax"] = anchor;
        rect["pivot"] = anchor;
        rect["position"] = offset.is_null() ? Json::array({0, 0}) : offset;
    }
    o["components"] = Json::array({rect});
    for (Json& c : extra) o["components"].push_back(c);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_house <gameplay_ui.json> <GamePlay.json>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_house: cannot read %s\n", argv[1]);
        return 1;
    }
    Json scene = Json::parse(in);
    Json& objects = scene["objects"];

    // ------------------------------------------------------------ floor, walls, rooms
    // The house spans x -12..12, z -10..10; the hall is the strip x -3..3; four rooms on
    // each side, each 9 x 5 metres, open to the hall by one door. A porch lies north of the
    // main door (z 10..16) with the exit.
    Json house = object("House");
    Json floor = object("Floor", vec(0, -0.5, 3));
    give(floor, box(vec(24, 1, 26), true));
    add(house, floor);

    const std::vector<double> roomZ = {-7.5, -2.5, 2.5, 7.5};
    Json walls = object("Walls");
    wallLine(walls, "South", true, -10, -12, 12, {});
    wallLine(walls, "North", true, 10, -12, 12, {0});
    wallLine(walls, "West", false, -12, -10, 10, {});
    wallLine(walls, "East", false, 12, -10, 10, {});
    wallLine(walls, "HallWest", false, -3, -10, 10, roomZ);
    wallLine(walls, "HallEast", false, 3, -10, 10, roomZ);
    // Partitions between rooms; two of them have a door between neighbours.
    wallLine(walls, "PartWest0", true, -5, -12, -3, {-7.5});
    wallLine(walls, "PartWest1", true, 0, -12, -3, {});
    wallLine(walls, "PartWest2", true, 5, -12, -3, {});
    wallLine(walls, "PartEast0", true, -5, 3, 12, {});
    wallLine(walls, "PartEast1", true, 0, 3, 12, {});
    wallLine(walls, "PartEast2", true, 5, 3, 12, {7.5});
    add(house, walls);

    // Furniture: a table and a bed in every room and two cabinets, tops not walkable.
    const char* roomNames[8] = {"Kitchen", "Dining", "Study", "Bedroom", "Bath", "Storage", "Nursery", "Library"};
    Json furniture = object("Furniture");
    for (int r = 0; r < 8; ++r) {
        double side = r < 4 ? -1 : 1;
        double z = roomZ[static_cast<size_t>(r % 4)];
        Json table = object(std::string(roomNames[r]) + "Table", vec(side * 7.5, 0.4, z + 1.2));
        give(table, box(vec(1.2, 0.8, 0.8), true, false));
        add(furniture, table);
        Json bed = object(std::string(roomNames[r]) + "Bed", vec(side * 10.8, 0.3, z - 1.0));
        give(bed, box(vec(2.0, 0.6, 1.4), true, false));
        add(furniture, bed);
    }
    Json cabinet = object("Cabinet", vec(5.5, 0.5, -9.4));
    give(cabinet, box(vec(2.0, 1.0, 0.6), true, false));
    add(furniture, cabinet);
    Json cabinet2 = object("Cabinet2", vec(-5.5, 0.5, 9.4));
    give(cabinet2, box(vec(2.0, 1.0, 0.6), true, false));
    add(furniture, cabinet2);
    add(house, furniture);
    objects.push_back(house);

    // ------------------------------------------------------------ doors
    Json doors = object("Doors");
    int doorIndex = 0;
    auto door = [&](double x, double z, double yaw, bool centered) {
        Json d = object("Door" + std::to_string(doorIndex++));
        d["tag"] = "Door";
        d["rotation"] = vec(0, yaw, 0);
        d["scale"] = vec(kGap - 0.1, 2, 0.08);
        if (centered) {
            d["position"] = vec(x, 1, z);
            give(d, {{"type", "BoxCollider"}});
            give(d, {{"type", "Door"}, {"HingeType", "Centered"}, {"HingePosition", "Left"}});
        } else {
            // The object stands at the hinge; the leaf reaches along its local x.
            double half = (kGap - 0.1) / 2;
            double hx = yaw == 0 ? x - half : x, hz = yaw == 0 ? z : z + half;
            d["position"] = vec(hx, 1, hz);
            give(d, {{"type", "BoxCollider"}, {"center", vec(0.5, 0, 0)}});
            give(d, {{"type", "Door"}, {"HingeType", "CorrectlyPositioned"}, {"RotationSide", "Right"}});
        }
        add(doors, std::move(d));
    };
    for (size_t i = 0; i < roomZ.size(); ++i) {
        door(-3, roomZ[i], 90, i % 2 == 0);
        door(3, roomZ[i], 90, i % 2 == 1);
    }
    door(-7.5, -5, 0, true);
    door(7.5, 5, 0, false);
    objects.push_back(doors);

    Json mainDoor = object("MainDoor", vec(-(kGap - 0.1) / 2, 1, 10));
    mainDoor["tag"] = "MainDoor";
    mainDoor["scale"] = vec(kGap - 0.1, 2, 0.1);
    give(mainDoor, {{"type", "BoxCollider"}, {"center", vec(0.5, 0, 0)}});
    give(mainDoor, {{"type", "Door"}, {"HingeType", "CorrectlyPositioned"}});
    objects.push_back(mainDoor);

    // ------------------------------------------------------------ locks, keys, points
    Json padlocks = object("Padlocks");
    const double lockX[4] = {-1.6, -1.2, 0, 1.2};
    for (int i : {0, 1, 3}) {
        Json p = object(std::to_string(i), vec(lockX[i], 1.2, 9.8));
        p["tag"] = "Lock";
        give(p, box(vec(0.2, 0.3, 0.1), false));
        give(p, {{"type", "Rigidbody"}, {"isKinematic", true}});
        add(padlocks, std::move(p));
    }
    objects.push_back(padlocks);
    Json digital = object("DigitalLock", vec(1.6, 1.2, 9.8));
    digital["tag"] = "DegitalLock";
    give(digital, box(vec(0.3, 0.3, 0.1), false));
    Json meter = object("GreenMeter");
    meter["active"] = false;
    add(digital, meter);
    objects.push_back(digital);

    // Hiding points: four per key (the last is never chosen), on floors, beds and table tops;
    // a key on a bed lies near its edge, within the 1 m of a pickup from beside the bed.
    Json points = object("KeyPoints");
    const double keySpots[4][4][3] = {
        {{-7.5, 0.85, -6.3}, {-10.0, 0.65, -8.5}, {-5, 0.05, -3.5}, {-4, 0.05, -1}},
        {{7.5, 0.85, -1.3}, {10.0, 0.65, 1.5}, {5, 0.05, 3.8}, {4, 0.05, 1}},
        {{-7.5, 0.85, 3.7}, {-10, 0.65, 6.5}, {7.5, 0.85, 8.7}, {1.5, 0.05, 0}},
        {{7.5, 0.85, -6.3}, {-7.5, 0.85, -1.3}, {10, 0.65, 6.3}, {-1.5, 0.05, -4}},
    };
    Json lockList = Json::array();
    for (int k = 0; k < 4; ++k) {
        Json entry = {{"keyPoints", Json::array()}, {"key", "@Keys/" + std::to_string(k)}};
        for (int j = 0; j < 4; ++j) {
            std::string name = named(named("K", k) + "_", j);
            add(points, object(name, vec(keySpots[k][j][0], keySpots[k][j][1], keySpots[k][j][2])));
            entry["keyPoints"].push_back("@KeyPoints/" + name);
        }
        lockList.push_back(std::move(entry));
    }
    objects.push_back(points);
    Json keys = object("Keys");
    for (int k = 0; k < 4; ++k) {
        Json key = object(std::to_string(k));
        key["tag"] = "Key";
        key["active"] = false;
        give(key, box(k == 2 ? vec(0.2, 0.02, 0.3) : vec(0.2, 0.05, 0.1), false));
        add(keys, std::move(key));
    }
    objects.push_back(keys);
    Json locks = object("Locks");
    give(locks, {{"type", "DoorLockController"}, {"GreenMeter", "@DigitalLock/GreenMeter"}, {"DoorCon", lockList}});
    objects.push_back(locks);

    // ------------------------------------------------------------ stools, drawers, hiding places
    Json stools = object("Stools");
    const double stoolAt[2][2] = {{-1.5, -2}, {1.8, 4}};
    for (int s = 0; s < 2; ++s) {
        Json st = object("Stool" + std::to_string(s), vec(stoolAt[s][0], 0.25, stoolAt[s][1]));
        st["tag"] = "Stool";
        give(st, box(vec(0.4, 0.5, 0.4), false));
        give(st, {{"type", "Rigidbody"}, {"mass", 3}});
        add(stools, std::move(st));
    }
    objects.push_back(stools);

    Json drawers = object("Drawers");
    const double drawerAt[4][3] = {{5.0, 0.75, -9.0}, {6.0, 0.75, -9.0}, {-6.0, 0.75, 9.0}, {-5.0, 0.75, 9.0}};
    for (int d = 0; d < 4; ++d) {
        Json dr = object("Drawer" + std::to_string(d), vec(drawerAt[d][0], drawerAt[d][1], drawerAt[d][2]));
        dr["tag"] = "Drawer";
        give(dr, box(vec(0.8, 0.25, 0.2), false));
        give(dr, {{"type", "Animator"}, {"controller", "drawer"}});
        give(dr, {{"type", "Drawer_System"}});
        add(drawers, std::move(dr));
    }
    objects.push_back(drawers);

    Json hiding = object("HidingPlaces");
    const double hideAt[3][2] = {{-10.8, 3.3}, {10.8, -1.2}, {10.8, 8.8}};
    Json* canvas = find(objects, "Canvas");
    for (int h = 0; h < 3; ++h) {
        std::string name = "Wardrobe" + std::to_string(h);
        std::string path = "@HidingPlaces/" + name;
        Json w = object(name, vec(hideAt[h][0], 1, hideAt[h][1]));
        w["layer"] = 2;
        give(w, trigger(vec(1.2, 2, 1.2)));
        give(w, {{"type", "HideMe"},
                 {"Player", "@FPSPlayer/Player"},
                 {"hideCam", path + "/HideCam"},
                 {"hideBtn", "@Canvas/Hide" + std::to_string(h)},
                 {"showBtn", "@Canvas/Show" + std::to_string(h)},
                 {"joyStick", "@Canvas/TouchControls/JoyStick"}});
        Json cam = object("HideCam", vec(0, 0.6, 0));
        cam["active"] = false;
        give(cam, {{"type", "Camera"}});
        add(w, std::move(cam));
        add(hiding, std::move(w));
        if (canvas) {
            // On the right, above the throw button, clear of the other elements.
            auto button = [&](const std::string& name, const char* method) {
                add(*canvas, uiBox(name + std::to_string(h), false,
                                   Json::array({{{"type", "Image"}},
                                                {{"type", "Button"},
                                                 {"onClick", Json::array({{{"target", path + "#HideMe"},
                                                                           {"method", method}}})}}}),
                                   Json::array({1, 0}), Json::array({-60, 240}), 120));
            };
            button("Hide", "buttonDown");
            button("Show", "btn_Show");
        }
    }
    objects.push_back(hiding);

    // ------------------------------------------------------------ UI additions
    if (canvas) {
        Json icons = object("KeyIcons");
        // The held-key indicators in a row at the top left; they take no presses.
        for (int k = 0; k < 4; ++k)
            add(icons, uiBox(std::to_string(k), false, Json::array({{{"type", "Image"}, {"raycastTarget", false}}}),
                             Json::array({0, 1}), Json::array({20 + 72 * k, -20})));
        add(*canvas, std::move(icons));
        add(*canvas, uiBox("Locked", false, Json::array({{{"type", "Label"}, {"text", "Locked"}}}),
                           Json::array({0.5, 0.5}), Json::array({0, 120})));
        for (Json& c : (*canvas)["children"]) {
            if (c.value("name", "") == "TouchControls") give(c, {{"type", "TouchControls"}});
            // The throw button throws a copy of the dart waiting on the gun.
            if (c.value("name", "") == "ThrowInjection")
                give(c, {{"type", "Button"},
                         {"onClick", Json::array({{{"target", "@FPSPlayer/Player#Detection"},
                                                   {"method", "ThrowInjecion"},
                                                   {"args", Json::array({"@FPSPlayer/Player/MainCamera/Gun/DartSpawn"})}}})}});
        }
    }

    // ------------------------------------------------------------ templates
    Json templates = object("Templates");
    Json body = object("DeadBody");
    body["active"] = false;
    give(body, box(vec(0.5, 0.3, 1.8), false));
    add(templates, std::move(body));
    // The knocked-out enemy's body, one per variant.
    for (int v = 0; v < 3; ++v) {
        Json vb = object("VormelBody" + std::to_string(v));
        vb["active"] = false;
        give(vb, box(vec(0.6, 0.3, 1.9), false));
        add(templates, std::move(vb));
    }
    // The crosshair goes with the player's body, so it carries a canvas of its own; it sits
    // at the screen centre and takes no presses.
    Json cross = object("Crosshair");
    cross["active"] = false;
    give(cross, {{"type", "Canvas"}});
    add(cross, uiBox("Aim", true, Json::array({{{"type", "Image"}, {"picture", "crosshair_red"}, {"raycastTarget", false}}}),
                     nullptr, nullptr, 24));
    add(templates, std::move(cross));
    Json spark = object("Spark");
    spark["active"] = false;
    add(templates, std::move(spark));
    objects.push_back(templates);

    // ------------------------------------------------------------ gun, scares, exit
    Json gun = object("GunOnTable", vec(7.5, 0.9, 1.2));  // on the table of the east room 2
    gun["tag"] = "InjectionGun";
    give(gun, box(vec(0.3, 0.2, 0.2), false));
    objects.push_back(gun);

    Json scares = object("Scares");
    auto scare = [&](int n, double z, const char* component, const char* tag) {
        std::string s = std::to_string(n);
        Json t = object("Trigger" + s, vec(0, 1, z));
        t["tag"] = tag;
        t["layer"] = 2;
        give(t, trigger(vec(5.6, 2, 1)));
        add(scares, std::move(t));
        add(scares, object("Start" + s, vec(-2.5, 0, z + 3)));
        add(scares, object("End" + s, vec(2.5, 0, z + 3)));
        Json f = object("Figure" + s, vec(-2.5, 0, z + 3));
        f["active"] = false;
        give(f, {{"type", component},
                 {"target", "@Scares/End" + s},
                 {"startposition", "@Scares/Start" + s},
                 {"speed", 6}});
        add(scares, std::move(f));
    };
    scare(1, -4, "evilruning", "HorrorTrigger1");
    scare(2, 3, "evilruning1", "HorrorTrigger2");
    objects.push_back(scares);

    Json exitTrigger = object("Exit", vec(0, 1, 13));
    exitTrigger["tag"] = "Com";
    exitTrigger["layer"] = 2;
    give(exitTrigger, trigger(vec(3, 2, 2)));
    objects.push_back(exitTrigger);

    // ------------------------------------------------------------ waypoints, enemies
    Json waypoints = object("WayPoints");
    Json wayList = Json::array();
    int wp = 0;
    auto waypoint = [&](double x, double z) {
        std::string name = named("W", wp++);
        add(waypoints, object(name, vec(x, 0, z)));
        wayList.push_back("@WayPoints/" + name);
    };
    for (double z : roomZ) {
        waypoint(-6, z);
        waypoint(6, z);
    }
    for (double z : {-8.0, -3.0, 2.0, 7.0}) waypoint(0, z);
    waypoint(-10, -7.5);
    waypoint(10, 2.5);
    objects.push_back(waypoints);

    Json* all = find(objects, "AllVormels");
    const double startAt[3][2] = {{-6, 7.5}, {6, 7.5}, {6, -7.5}};
    for (int v = 0; v < 3; ++v) {
        std::string name = "Vormel" + std::to_string(v);
        std::string path = "@AllVormels/" + name;
        Json e = object(name, vec(startAt[v][0], 0, startAt[v][1]));
        e["tag"] = "Vormel";
        e["active"] = false;
        give(e, {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2.0}, {"center", vec(0, 1, 0)}});
        give(e, {{"type", "NavMeshAgent"}, {"speed", 2.5 + 0.5 * v}, {"stoppingDistance", 0.5}, {"radius", 0.4}});
        give(e, {{"type", "Animator"}, {"controller", "vormel"}});
        give(e, {{"type", "VormelControl"}, {"wayPoints", wayList}});
        give(e, {{"type", "VormelDetection"},
                 {"bloodScreen", "@Canvas/BloodFactor"},
                 {"ragdollTemplate", "@Templates/DeadBody"},
                 {"mainCam", "@FPSPlayer/Player/MainCamera"},
                 {"controll", "@Canvas/TouchControls"},
                 {"rayDrawPos", path + "/Eyes"},
                 {"player", "@FPSPlayer/Player"},
                 {"source", path},
                 {"vormelLough", "vormel_laugh"},
                 {"hardLoughing", "vormel_hard_laugh"}});
        give(e, {{"type", "AudioSource"}});
        give(e, {{"type", "VormelDoorController"}});
        add(e, object("Eyes", vec(0, 1.6, 0.3)));
        if (all) add(*all, std::move(e));
    }

    // The character item chosen in the menu picks its variant: both managers show Players[item].
    if (Json* scripts = find(objects, "GameScripts"))
        for (Json& c : (*scripts)["components"])
            if (c.contains("Players"))
                c["Players"] = Json::array({"@AllVormels/Vormel0", "@AllVormels/Vormel1", "@AllVormels/Vormel2"});
    // The interface's stand-in characters give way to the variants.
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->value("name", "") == "Characters") {
            objects.erase(it);
            break;
        }

    // ------------------------------------------------------------ the player
    if (Json* fps = find(objects, "FPSPlayer"))
        for (Json& p : (*fps)["children"]) {
            if (p.value("name", "") != "Player") continue;
            p["position"] = vec(0, 1, -7);
            give(p, {{"type", "CharacterController"}, {"radius", 0.35}, {"height", 1.8}});
            give(p, {{"type", "FirstPersonController"},
                     {"controls", "@Canvas/TouchControls"},
                     {"eyes", "@FPSPlayer/Player/MainCamera"}});
            give(p, {{"type", "AudioSource"}});
            give(p, {{"type", "Detection"},
                     {"speaker", "@FPSPlayer/Player"},
                     {"stoolDropSound", "stool_drop"},
                     {"doorOpenSound", "door_open"},
                     {"Keys", Json::array({"@Canvas/KeyIcons/0", "@Canvas/KeyIcons/1", "@Canvas/KeyIcons/2",
                                           "@Canvas/KeyIcons/3"})},
                     {"injectionGun", "@FPSPlayer/Player/MainCamera/Gun"},
                     {"injection", "@FPSPlayer/Player/MainCamera/Gun/Dart"},
                     {"BtnInjection", "@Canvas/ThrowInjection"},
                     {"touchControll", "@Canvas/TouchControls"},
                     {"vormelDetection", "@AllVormels/Vormel0"},
                     {"vormelDetection2", "@AllVormels/Vormel1"},
                     {"vormelDetection3", "@AllVormels/Vormel2"},
                     {"doorController", "@Locks"},
                     {"HorrorObj1", "@Scares/Figure1"},
                     {"HorrorObj2", "@Scares/Figure2"},
                     {"evlrun", "@Scares/Figure1"},
                     {"evlrun1", "@Scares/Figure2"},
                     {"lockedUI", "@Canvas/Locked"},
                     {"CrosshairTemplate", "@Templates/Crosshair"},
                     {"redAim", "crosshair_red"},
                     {"greenAim", "crosshair_green"}});
            for (Json& c : p["children"]) {
                if (c.value("name", "") != "MainCamera") continue;
                c["tag"] = "MainCamera";
                // The body stands on its feet (the controller's capsule reaches 1.8 m up from
                // the object), so the eyes sit 1 m up: low enough to reach a key on the floor
                // within the 1 m of a pickup, high enough to see over a table top.
                c["position"] = vec(0, 1.0, 0);
                give(c, {{"type", "Camera"}});
                Json g = object("Gun", vec(0.25, -0.2, 0.4));
                g["active"] = false;
                // The dart seen loaded on the gun, and the one a throw copies: a small
                // trigger that knocks out the enemy it meets.
                add(g, object("Dart", vec(0, 0, 0.2)));
                Json dart = object("DartSpawn", vec(0, 0, 0.3));
                dart["active"] = false;
                dart["layer"] = 2;
                give(dart, {{"type", "SphereCollider"}, {"radius", 0.08}, {"isTrigger", true}});
                give(dart, {{"type", "Rigidbody"}, {"isKinematic", true}, {"mass", 0.1}});
                give(dart, {{"type", "Injection"},
                            {"VormelRagdoll", "@Templates/VormelBody0"},
                            {"VormelRagdoll2", "@Templates/VormelBody1"},
                            {"VormelRagdoll3", "@Templates/VormelBody2"},
                            {"Vormel", "@AllVormels/Vormel0"},
                            {"Vormel2", "@AllVormels/Vormel1"},
                            {"Vormel3", "@AllVormels/Vormel2"}});
                add(g, std::move(dart));
                add(c, std::move(g));
            }
        }

    // ------------------------------------------------------------ the intro camera
    if (Json* intro = find(objects, "IntroCamera")) {
        (*intro)["position"] = vec(0, 12, -20);
        give(*intro, {{"type", "Camera"}});
        give(*intro, {{"type", "OrbitCamera"}, {"speed", 30}, {"PlayerOBJ", "@House"}});
        // Eight seconds of circling (240 degrees), then the intro hands over to the player.
        give(*intro, {{"type", "Animator"}, {"controller", "intro"}});
    }

    std::ofstream out(argv[2]);
    if (!out) {
        std::fprintf(stderr, "make_house: cannot write %s\n", argv[2]);
        return 1;
    }
    out << scene.dump(2) << "\n";
    return out.good() ? 0 : 1;
}
