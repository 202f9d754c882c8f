// The main door's locks and what opens them: three padlocks and the digital lock with its
// light, the keys and the code item with their hiding points, the lock list, and the
// drawers.
#include <vector>

#include "tools/house.h"

namespace house {

namespace {

// The drawers: two in the bath's cabinet (south), two in the bedroom's (north).
constexpr int kDrawers = 4;
constexpr double kDrawerAt[kDrawers][3] = {{5.0, 0.75, -9.0}, {6.0, 0.75, -9.0}, {-6.0, 0.75, 9.0}, {-5.0, 0.75, 9.0}};

// A padlock hanging on its hasp: the body, the shackle, the plate on the wall behind.
void padlockLook(Json& p) {
    add(p, part("Body", looks::brass, vec(0, -0.06, 0), vec(0.15, 0.13, 0.06)));
    add(p, part("Keyhole", looks::keypad, vec(0, -0.08, -0.031), vec(0.02, 0.04, 0.004)));
    for (double x : {-0.05, 0.05})
        add(p, part(x < 0 ? "ShackleLeft" : "ShackleRight", looks::metal, vec(x, 0.05, 0), vec(0.022, 0.11, 0.022), "cylinder"));
    add(p, part("ShackleTop", looks::metal, vec(0, 0.105, 0), vec(0.122, 0.022, 0.022)));
    add(p, part("Hasp", looks::darkMetal, vec(0, 0.02, 0.04), vec(0.07, 0.26, 0.012)));
}

// A key lying flat, large enough to be seen across a room: the bow, the shaft and the bit;
// a warm glint so that it shows in the dark and a flashlight finds it.
void keyLook(Json& k) {
    const Look brass = glowing(looks::brass, 0.3, 0.22, 0.05);
    add(k, part("Bow", brass, vec(-0.1, 0, 0), vec(0.09, 0.018, 0.09), "cylinder"));
    add(k, part("Shaft", brass, vec(0.03, 0, 0), vec(0.18, 0.018, 0.024)));
    add(k, part("Bit", brass, vec(0.1, 0, 0.027), vec(0.042, 0.018, 0.045)));
}

// Where a key lies in drawer `d`: on its tray, `depth` metres behind the drawer's face.
struct Spot {
    double x, y, z;
    double yaw = 0;  // degrees: how the key lies (the code note reads upright from the room's door)
};
Spot inDrawer(int d, double depth) {
    double side = kDrawerAt[d][2] > 0 ? -1 : 1;  // the north drawers are turned round
    // Read from in front of the drawer.
    return {kDrawerAt[d][0], kDrawerAt[d][1] - 0.06, kDrawerAt[d][2] - side * depth, side > 0 ? 0.0 : 180.0};
}

}  // namespace

void addLocksAndKeys(House& h) {
    Json padlocks = object("Padlocks");
    const double lockX[4] = {-1.6, -1.2, 0, 1.2};
    for (int i : {0, 1, 3}) {
        Json p = object(std::to_string(i), vec(lockX[i], 1.2, 9.8));
        p["tag"] = "Lock";
        give(p, box(vec(0.2, 0.3, 0.1), false));
        give(p, {{"type", "Rigidbody"}, {"isKinematic", true}});
        // Its key used, the padlock drops with a clank.
        give(p, {{"type", "AudioSource"}, {"spatial", true}});
        give(p, {{"type", "ReleaseSound"}, {"clip", "padlock"}});
        padlockLook(p);
        add(padlocks, std::move(p));
    }
    h.objects().push_back(padlocks);
    Json digital = object("DigitalLock", vec(1.6, 1.2, 9.8));
    digital["tag"] = "DegitalLock";
    give(digital, box(vec(0.3, 0.3, 0.1), false));
    // A keypad facing the hall, its red light lit until the code opens it; then the green
    // meter shows over it.
    dress(digital, looks::darkMetal, vec(0.26, 0.3, 0.06));
    add(digital, part("Screen", looks::redLed, vec(0, 0.09, -0.033), vec(0.18, 0.05, 0.008)));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            add(digital, part(named("Key", row * 3 + col), looks::metal, vec(-0.06 + 0.06 * col, 0.02 - 0.045 * row, -0.033),
                              vec(0.04, 0.03, 0.01)));
    Json meter = object("GreenMeter");
    meter["active"] = false;
    add(meter, part("Light", looks::greenLed, vec(0, 0.09, -0.038), vec(0.19, 0.056, 0.008)));
    // The light comes on with a beep.
    give(meter, {{"type", "AudioSource"}, {"clip", "lock_beep"}, {"playOnAwake", true}, {"spatial", true}});
    add(digital, meter);
    h.objects().push_back(digital);

    // Hiding points: four or five per key (the last is never chosen), on floors, beds, table
    // tops and in drawers;
    // a key on a bed lies near its edge, within the 1 m of a pickup from beside the bed.
    Json points = object("KeyPoints");
    // The second key and the code item may also lie in a drawer (the bath's, the bedroom's).
    const std::vector<std::vector<Spot>> keySpots = {
        {{-7.5, 0.85, -6.3}, {-10.0, 0.65, -8.5}, {-5, 0.05, -3.5}, {-4, 0.05, -1}},
        {{7.5, 0.85, -1.3}, {10.0, 0.65, 1.5}, inDrawer(1, 0.28), {5, 0.05, 3.8}, {4, 0.05, 1}},
        {{-7.5, 0.85, 3.7, 90}, {-10, 0.65, 6.5, 90}, inDrawer(2, 0.26), {7.5, 0.85, 8.7, -90}, {1.5, 0.05, 0}},
        {{7.5, 0.85, -6.3}, {-7.5, 0.85, -1.3}, {10, 0.65, 6.3}, {-1.5, 0.05, -4}},
    };
    Json lockList = Json::array();
    for (int k = 0; k < 4; ++k) {
        Json entry = {{"keyPoints", Json::array()}, {"key", "@Keys/" + std::to_string(k)}};
        for (size_t j = 0; j < keySpots[k].size(); ++j) {
            std::string name = named(named("K", k) + "_", static_cast<int>(j));
            const Spot& at = keySpots[k][j];
            Json point = object(name, vec(at.x, at.y, at.z));
            if (at.yaw != 0) point["rotation"] = vec(0, at.yaw, 0);
            add(points, std::move(point));
            entry["keyPoints"].push_back("@KeyPoints/" + name);
        }
        lockList.push_back(std::move(entry));
    }
    h.objects().push_back(points);
    Json keys = object("Keys");
    for (int k = 0; k < 4; ++k) {
        Json key = object(std::to_string(k));
        key["tag"] = "Key";
        key["active"] = false;
        give(key, box(k == 2 ? vec(0.2, 0.03, 0.3) : vec(0.3, 0.05, 0.14), false));
        // Outlined while the player's press would pick it up.
        give(key, {{"type", "ConstantHighlighting"}, {"color", Json::array({1.0, 0.85, 0.3, 1})}, {"whenAimed", true}});
        if (k == 2) {
            // The code item: a note whose picture covers its top once.
            // Seen from above, a box's top face shows its picture mirrored across: the
            // negative repeat turns it back, so that the note reads from the side its point
            // faces (+z, turned with the point).
            Look note = glowing(looks::paper, 0.08, 0.07, 0.05);
            note.tiling = -1 / 0.2;
            note.tilingV = 1 / 0.3;
            dress(key, note, vec(0.2, 0.006, 0.3));
        } else {
            keyLook(key);
        }
        add(keys, std::move(key));
    }
    h.objects().push_back(keys);
    Json locks = object("Locks");
    give(locks, {{"type", "DoorLockController"}, {"GreenMeter", "@DigitalLock/GreenMeter"}, {"DoorCon", lockList}});
    h.objects().push_back(locks);
}

void addDrawers(House& h) {
    Json drawers = object("Drawers");
    for (int d = 0; d < kDrawers; ++d) {
        const std::string name = named("Drawer", d), path = "@Drawers/" + name;
        Json dr = object(name, vec(kDrawerAt[d][0], kDrawerAt[d][1], kDrawerAt[d][2]));
        dr["tag"] = "Drawer";
        // The drawer's box slides along its +z when it opens: the drawers of the north
        // cabinet are turned to face the room.
        if (kDrawerAt[d][2] > 0) dr["rotation"] = vec(0, 180, 0);
        Json slide = object("Box");
        slide["tag"] = "Drawer";
        // The front is what the player aims at and presses: its collider slides with it, so
        // that what lies in the open tray behind it can be aimed at over its top edge.
        give(slide, {{"type", "BoxCollider"}, {"size", vec(0.8, 0.12, 0.05)}, {"center", vec(0, -0.055, -0.08)}});
        give(slide, {{"type", "DrawerControl"},
                     {"onOpen", Json::array({{{"target", "@FPSPlayer/Player#Detection"},
                                              {"method", "Drawer_Open"},
                                              {"args", Json::array({path + "#Animator"})}}})},
                     {"onClose", Json::array({{{"target", "@FPSPlayer/Player#Detection"},
                                               {"method", "Drawer_Close"},
                                               {"args", Json::array({path + "#Animator"})}}})},
                     {"anim", path + "#Animator"},
                     {"tray", path + "/Box"},
                     {"trayCenter", vec(0, -0.04, -0.3)},
                     {"trayHalfSize", vec(0.36, 0.08, 0.21)},
                     {"doorController", "@Locks"}});
        give(slide, {{"type", "ConstantHighlighting"}, {"color", Json::array({1.0, 0.85, 0.5, 1})}, {"whenAimed", true}});
        // Shut, its front sits on the cabinet's face and the tray inside the cabinet; the
        // front stands low so that what lies in the open tray shows over it.
        add(slide, part("Front", looks::wood, vec(0, -0.055, -0.08), vec(0.78, 0.12, 0.03)));
        add(slide, part("Pull", looks::brass, vec(0, -0.05, -0.055), vec(0.16, 0.025, 0.025)));
        add(slide, part("Tray", looks::darkWood, vec(0, -0.1, -0.3), vec(0.72, 0.02, 0.42)));
        for (double x : {-0.36, 0.36})
            add(slide, part(x < 0 ? "SideLeft" : "SideRight", looks::darkWood, vec(x, -0.06, -0.3), vec(0.02, 0.09, 0.42)));
        add(dr, std::move(slide));
        give(dr, {{"type", "Animator"}, {"controller", "drawer"}});
        give(dr, {{"type", "Drawer_System"}});
        add(drawers, std::move(dr));
    }
    h.objects().push_back(drawers);
}

}  // namespace house
