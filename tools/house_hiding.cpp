// Where the player hides and what makes a noise: the walk-in wardrobes with their cameras
// and buttons, the stools.
#include <cmath>

#include "tools/house.h"

namespace house {

void addStools(House& h) {
    Json stools = object("Stools");
    const double stoolAt[2][2] = {{-1.5, -2}, {1.8, 4}};
    for (int s = 0; s < 2; ++s) {
        Json st = object("Stool" + std::to_string(s), vec(stoolAt[s][0], 0.25, stoolAt[s][1]));
        st["tag"] = "Stool";
        give(st, box(vec(0.4, 0.5, 0.4), false));
        give(st, {{"type", "Rigidbody"}, {"mass", 3}});
        add(st, part("Seat", looks::wood, vec(0, 0.225, 0), vec(0.4, 0.05, 0.4)));
        int leg = 0;
        for (double x : {-0.16, 0.16})
            for (double z : {-0.16, 0.16})
                add(st, part(named("Leg", leg++), looks::darkWood, vec(x, -0.025, z), vec(0.04, 0.45, 0.04)));
        add(stools, std::move(st));
    }
    h.objects().push_back(stools);
}

namespace {

constexpr double kPi = 3.14159265358979;

// A walk-in wardrobe around the hiding place's trigger, its back against the outer wall
// on `side` (-1 west, +1 east) and its two doors swung open toward the room. Only seen: the
// player and Vormel pass through its panels as through the trigger.
void wardrobeLook(Json& w, double side) {
    const double back = side * 1.05, front = -side * 0.35, depth = 1.4, mid = (back + front) / 2;
    add(w, fixture("Back", looks::darkWood, vec(back, 0.1, 0), vec(0.04, 2.2, 1.44)));
    for (double z : {-0.7, 0.7})
        add(w, fixture(z < 0 ? "SideLeft" : "SideRight", looks::darkWood, vec(mid, 0.1, z), vec(depth, 2.2, 0.04)));
    add(w, fixture("Top", looks::darkWood, vec(mid, 1.22, 0), vec(depth + 0.04, 0.04, 1.48)));
    add(w, fixture("Rail", looks::metal, vec(back - side * 0.35, 0.85, 0), vec(0.025, 0.025, 1.36)));
    // Old coats on the rail, against the back.
    for (int c = 0; c < 3; ++c)
        add(w, fixture(named("Coat", c), looks::cloth, vec(back - side * 0.32, 0.35, -0.4 + 0.4 * c), vec(0.12, 1.0, 0.34)));
    // The doors, hinged at the front corners and opened by 110 degrees.
    const double open = 110 * kPi / 180;
    for (double hinge : {-0.7, 0.7}) {
        double closedZ = hinge < 0 ? 1 : -1;  // from the hinge toward the middle when shut
        double dx = std::sin(open) * -side, dz = std::cos(open) * closedZ;
        double yaw = std::atan2(dx, dz) * 180 / kPi;
        add(w, fixture(hinge < 0 ? "DoorLeft" : "DoorRight", looks::wood, vec(front + dx * 0.35, 0.1, hinge + dz * 0.35),
                       vec(0.03, 2.1, 0.68), "box", vec(0, yaw, 0)));
    }
}

}  // namespace

void addHidingPlaces(House& h) {
    Json hiding = object("HidingPlaces");
    const double hideAt[3][2] = {{-10.8, 3.3}, {10.8, -1.2}, {10.8, 8.8}};
    for (int n = 0; n < 3; ++n) {
        std::string name = "Wardrobe" + std::to_string(n);
        std::string path = "@HidingPlaces/" + name;
        double side = hideAt[n][0] < 0 ? -1 : 1;
        Json w = object(name, vec(hideAt[n][0], 1, hideAt[n][1]));
        w["layer"] = 2;
        give(w, trigger(vec(1.2, 2, 1.2)));
        give(w, {{"type", "HideMe"},
                 {"Player", "@FPSPlayer/Player"},
                 {"hideCam", path + "/HideCam"},
                 {"hideBtn", "@Canvas/Hide" + std::to_string(n)},
                 {"showBtn", "@Canvas/Show" + std::to_string(n)},
                 // Hidden, the player neither walks nor runs: the stick and Run go with the
                 // whole touch overlay until the player leaves.
                 {"joyStick", "@Canvas/TouchControls"}});
        // The hiding camera looks out of the wardrobe into the room.
        Json cam = object("HideCam", vec(0, 0.6, 0));
        cam["rotation"] = vec(0, side < 0 ? 90 : 270, 0);
        cam["active"] = false;
        give(cam, {{"type", "Camera"}});
        add(w, std::move(cam));
        wardrobeLook(w, side);
        add(hiding, std::move(w));
        {
            // On the right, above the throw button, clear of the other elements.
            auto button = [&](const std::string& label, const char* method, const char* picture) {
                h.addToScreen(
                    uiBox(label + std::to_string(n), false,
                          Json::array({{{"type", "Image"}, {"picture", picture}},
                                       {{"type", "Button"},
                                        {"shortcut", "C"},  // the keyboard's hide and leave key
                                        {"onClick", Json::array({{{"target", path + "#HideMe"}, {"method", method}}})}}}),
                          Json::array({1, 0}), Json::array({-60, 240}), 120));
            };
            button("Hide", "buttonDown", "hide_button");
            button("Show", "btn_Show", "show_button");
        }
    }
    h.objects().push_back(hiding);
}

}  // namespace house
