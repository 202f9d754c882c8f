// The main door's locks and what opens them: three padlocks and the digital lock with its
// light, the keys and the code item with their hiding points, the lock list, and the
// drawers.
#include "tools/house.h"

namespace house {

namespace {

// A padlock hanging on its hasp: the body, the shackle, the plate on the wall behind.
void padlockLook(Json& p) {
    add(p, part("Body", looks::brass, vec(0, -0.06, 0), vec(0.15, 0.13, 0.06)));
    add(p, part("Keyhole", looks::keypad, vec(0, -0.08, -0.031), vec(0.02, 0.04, 0.004)));
    for (double x : {-0.05, 0.05}) add(p, part(x < 0 ? "ShackleLeft" : "ShackleRight", looks::metal, vec(x, 0.05, 0), vec(0.022, 0.11, 0.022), "cylinder"));
    add(p, part("ShackleTop", looks::metal, vec(0, 0.105, 0), vec(0.122, 0.022, 0.022)));
    add(p, part("Hasp", looks::darkMetal, vec(0, 0.02, 0.04), vec(0.07, 0.26, 0.012)));
}

// A key lying flat: the bow, the shaft and the bit; a faint glint so that a flashlight finds it.
void keyLook(Json& k) {
    const Look brass = glowing(looks::brass, 0.12, 0.09, 0.02);
    add(k, part("Bow", brass, vec(-0.065, 0, 0), vec(0.06, 0.012, 0.06), "cylinder"));
    add(k, part("Shaft", brass, vec(0.02, 0, 0), vec(0.12, 0.012, 0.016)));
    add(k, part("Bit", brass, vec(0.068, 0, 0.018), vec(0.028, 0.012, 0.03)));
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
    h.objects().push_back(points);
    Json keys = object("Keys");
    for (int k = 0; k < 4; ++k) {
        Json key = object(std::to_string(k));
        key["tag"] = "Key";
        key["active"] = false;
        give(key, box(k == 2 ? vec(0.2, 0.02, 0.3) : vec(0.2, 0.05, 0.1), false));
        if (k == 2) {
            // The code item: a note whose picture covers its top once.
            Look note = glowing(looks::paper, 0.08, 0.07, 0.05);
            note.tiling = 1 / 0.2;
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
    const double drawerAt[4][3] = {{5.0, 0.75, -9.0}, {6.0, 0.75, -9.0}, {-6.0, 0.75, 9.0}, {-5.0, 0.75, 9.0}};
    for (int d = 0; d < 4; ++d) {
        Json dr = object("Drawer" + std::to_string(d), vec(drawerAt[d][0], drawerAt[d][1], drawerAt[d][2]));
        dr["tag"] = "Drawer";
        // The drawer's box slides along its +z when it opens: the drawers of the north
        // cabinet are turned to face the room (their collider is the same either way).
        if (drawerAt[d][2] > 0) dr["rotation"] = vec(0, 180, 0);
        give(dr, box(vec(0.8, 0.25, 0.2), false));
        Json slide = object("Box");
        // Shut, its front sits on the cabinet's face and the tray inside the cabinet.
        add(slide, part("Front", looks::wood, vec(0, 0, -0.08), vec(0.78, 0.23, 0.03)));
        add(slide, part("Pull", looks::brass, vec(0, 0.02, -0.055), vec(0.16, 0.025, 0.025)));
        add(slide, part("Tray", looks::darkWood, vec(0, -0.09, -0.3), vec(0.72, 0.03, 0.42)));
        for (double x : {-0.36, 0.36})
            add(slide, part(x < 0 ? "SideLeft" : "SideRight", looks::darkWood, vec(x, -0.04, -0.3), vec(0.02, 0.13, 0.42)));
        add(dr, std::move(slide));
        give(dr, {{"type", "Animator"}, {"controller", "drawer"}});
        give(dr, {{"type", "Drawer_System"}});
        add(drawers, std::move(dr));
    }
    h.objects().push_back(drawers);
}

}  // namespace house
