// The house's doors: the room doors on their hinges with their handles, the main door with
// its iron bands, the exit beyond it with the porch lamp.
#include "tools/house.h"

namespace house {

namespace {

// A door's object is scaled to its leaf, so its parts are given in leaf units: `size` in
// metres becomes size / scale.
Json leafSize(double x, double y, double z, const double scale[3]) { return vec(x / scale[0], y / scale[1], z / scale[2]); }

// A handle through the leaf at `along` (leaf units from the object) and 1 m up, seen on
// both faces.
void handles(Json& d, double along, const double scale[3], const Look& look) {
    add(d, part("Handle", look, vec(along, -0.02 / scale[1], 0), leafSize(0.13, 0.025, scale[2] + 0.12, scale)));
    add(d, part("Plate", looks::darkMetal, vec(along + 0.03 / scale[0], 0.0, 0), leafSize(0.05, 0.16, scale[2] + 0.02, scale)));
}

}  // namespace

void addDoors(House& h) {
    Json doors = object("Doors");
    // Each doorway, shut while its door lies in it: what the renderer sees through.
    Json portals = object("Doorways");
    auto doorway = [&](const std::string& name, const std::string& door, double x, double z, double yaw) {
        Json p = object(name, vec(x, 1, z));
        p["rotation"] = vec(0, yaw, 0);
        give(p, {{"type", "Portal"}, {"size", Json::array({kGap, 2.0})}, {"door", door}});
        add(portals, std::move(p));
    };
    int doorIndex = 0;
    const double scale[3] = {kGap - 0.1, 2, 0.08};
    auto door = [&](double x, double z, double yaw, bool centered) {
        doorway("Doorway" + std::to_string(doorIndex), "Door" + std::to_string(doorIndex), x, z, yaw);
        Json d = object("Door" + std::to_string(doorIndex++));
        d["tag"] = "Door";
        d["rotation"] = vec(0, yaw, 0);
        d["scale"] = vec(scale[0], scale[1], scale[2]);
        const Look& leaf = doorIndex % 3 == 0 ? looks::darkWood : looks::wood;
        if (centered) {
            d["position"] = vec(x, 1, z);
            give(d, {{"type", "BoxCollider"}});
            give(d, {{"type", "Door"}, {"HingeType", "Centered"}, {"HingePosition", "Left"}});
            dress(d, leaf, vec(1, 1, 1));
            handles(d, 0.4, scale, looks::brass);
        } else {
            // The object stands at the hinge; the leaf reaches along its local x.
            double half = (kGap - 0.1) / 2;
            double hx = yaw == 0 ? x - half : x, hz = yaw == 0 ? z : z + half;
            d["position"] = vec(hx, 1, hz);
            give(d, {{"type", "BoxCollider"}, {"center", vec(0.5, 0, 0)}});
            give(d, {{"type", "Door"}, {"HingeType", "CorrectlyPositioned"}, {"RotationSide", "Right"}});
            dress(d, leaf, vec(1, 1, 1), "box", vec(0.5, 0, 0));
            handles(d, 0.9, scale, looks::brass);
        }
        // A door Vormel opens is heard from where it is.
        give(d, {{"type", "AudioSource"}, {"spatial", true}, {"minDistance", 2}, {"maxDistance", 24}});
        // Panels on the leaf, a little proud of both faces.
        double at = centered ? 0 : 0.5;
        add(d, part("PanelHigh", looks::darkWood, vec(at, 0.22, 0), vec(0.7, 0.35, 1.15)));
        add(d, part("PanelLow", looks::darkWood, vec(at, -0.25, 0), vec(0.7, 0.35, 1.15)));
        add(doors, std::move(d));
    };
    for (size_t i = 0; i < h.roomZ.size(); ++i) {
        door(-3, h.roomZ[i], 90, i % 2 == 0);
        door(3, h.roomZ[i], 90, i % 2 == 1);
    }
    door(-7.5, -5, 0, true);
    door(7.5, 5, 0, false);
    h.objects().push_back(doors);

    const double mainScale[3] = {kGap - 0.1, 2, 0.1};
    Json mainDoor = object("MainDoor", vec(-(kGap - 0.1) / 2, 1, 10));
    mainDoor["tag"] = "MainDoor";
    mainDoor["scale"] = vec(mainScale[0], mainScale[1], mainScale[2]);
    give(mainDoor, {{"type", "BoxCollider"}, {"center", vec(0.5, 0, 0)}});
    give(mainDoor, {{"type", "Door"}, {"HingeType", "CorrectlyPositioned"}});
    dress(mainDoor, looks::darkWood, vec(1, 1, 1), "box", vec(0.5, 0, 0));
    for (double y : {-0.32, 0.0, 0.32})
        add(mainDoor, part(y == 0  ? "BandMiddle"
                           : y < 0 ? "BandLow"
                                   : "BandHigh",
                           looks::darkMetal, vec(0.5, y, 0), vec(1.0, 0.03, 1.3)));
    handles(mainDoor, 0.9, mainScale, looks::metal);
    h.objects().push_back(mainDoor);
    doorway("MainDoorway", "MainDoor", 0, 10, 0);
    h.objects().push_back(portals);
}

void addExit(House& h) {
    Json exitTrigger = object("Exit", vec(0, 1, 13));
    exitTrigger["tag"] = "Com";
    exitTrigger["layer"] = 2;
    give(exitTrigger, trigger(vec(3, 2, 2)));
    h.objects().push_back(exitTrigger);
    // A cold lamp over the main door, outside: the way out.
    Json porch = object("PorchLamp", vec(0, 2.5, 10.35));
    give(porch, pointLight(0.55, 0.65, 0.85, 6, 0.9));
    add(porch, fixture("Bracket", looks::darkMetal, vec(0, 0, -0.12), vec(0.06, 0.06, 0.24)));
    add(porch, fixture("Bulb", glowing(looks::lampGlass, 0.5, 0.6, 0.8), vec(0, -0.05, 0), vec(0.14, 0.18, 0.14), "sphere"));
    h.objects().push_back(porch);
}

}  // namespace house
