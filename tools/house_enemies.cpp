// Vormel and the scares: the bodies the game copies, the two running scare figures with
// their triggers, the waypoints and the three enemy variants, each built of primitives in
// its own proportions with glowing eyes.
#include "tools/house.h"

namespace house {

namespace {

// The proportions of a figure standing on its feet at the object, facing +z; metres.
struct Build {
    double leg, legWidth, torso, torsoWidth, torsoDepth, shoulders, arm, armWidth, neck, head;
    double hunch;  // degrees the upper body leans forward
    Look skin, clothes;
    Look eyes;     // the eyes' look, glowing
    bool dressed;  // clothes over the torso and the legs
};

// The figure's parts under one "Body" object (which the enemy's animation sways).
Json figure(const Build& b, const std::string& name = "Body") {
    Json body = object(name);
    const Look& legs = b.dressed ? b.clothes : b.skin;
    for (double x : {-1.0, 1.0})
        add(body, part(x < 0 ? "LegLeft" : "LegRight", legs, vec(x * b.legWidth * 0.7, b.leg / 2, 0),
                       vec(b.legWidth, b.leg + 0.05, b.legWidth), "capsule"));
    Json upper = object("Upper", vec(0, b.leg, 0));
    upper["rotation"] = vec(b.hunch, 0, 0);
    add(upper, part("Torso", b.dressed ? b.clothes : b.skin, vec(0, b.torso / 2, 0),
                    vec(b.torsoWidth, b.torso + 0.1, b.torsoDepth), "capsule"));
    add(upper, part("Shoulders", b.skin, vec(0, b.torso - 0.02, 0), vec(b.shoulders, b.armWidth * 1.1, b.armWidth * 1.2),
                    "capsule", vec(0, 0, 90)));
    for (double x : {-1.0, 1.0})
        add(upper, part(x < 0 ? "ArmLeft" : "ArmRight", b.skin, vec(x * b.shoulders / 2, b.torso - b.arm / 2, 0.04),
                        vec(b.armWidth, b.arm, b.armWidth), "capsule", vec(-8, 0, x * 4)));
    add(upper,
        part("Neck", b.skin, vec(0, b.torso + b.neck / 2, 0.02), vec(b.head * 0.35, b.neck + 0.06, b.head * 0.35), "cylinder"));
    double headY = b.torso + b.neck + b.head / 2;
    add(upper, part("Head", b.skin, vec(0, headY, 0.04), vec(b.head * 0.85, b.head * 1.15, b.head), "sphere"));
    for (double x : {-1.0, 1.0})
        add(upper, part(x < 0 ? "EyeLeft" : "EyeRight", b.eyes, vec(x * b.head * 0.2, headY + b.head * 0.1, 0.04 + b.head * 0.45),
                        vec(b.head * 0.24, b.head * 0.14, b.head * 0.1), "sphere"));
    add(body, std::move(upper));
    return body;
}

// Vormel's three variants: tall and thin; hunched and broad; long-armed with a small head
// on a long neck. Each glows from its eyes in its own colour, and each stands under 2 m,
// the height of the doorways it walks through.
Build variant(int v) {
    Look grey = looks::skin, sallow = looks::skin, pale = looks::paleSkin;
    sallow.r = 0.85, sallow.g = 0.8, sallow.b = 0.6;
    grey.r = 0.6, grey.g = 0.62, grey.b = 0.62;
    switch (v) {
        case 0:
            return {1.0,   0.12, 0.66, 0.28, 0.19, 0.4,          0.95,
                    0.075, 0.1,  0.22, 6,    pale, looks::cloth, glowing(looks::redLed, 1.0, 0.08, 0.04),
                    true};
        case 1:
            return {0.8,  0.2,  0.8, 0.6, 0.4,    0.72,         0.85,
                    0.14, 0.05, 0.3, 35,  sallow, looks::cloth, glowing(looks::greenLed, 0.45, 1.0, 0.2),
                    false};
        default:
            return {0.7,  0.12, 0.6,  0.32, 0.22, 0.5,          1.4,
                    0.07, 0.45, 0.16, 12,   grey, looks::cloth, glowing(looks::lampGlass, 1.0, 0.85, 0.3),
                    false};
    }
}

// A lifeless figure lying face down along z, centred on the object (as the body
// templates' colliders are).
Json lying(const Build& b, double length) {
    Json f = figure(b);
    f["position"] = vec(0, 0.1, -length / 2);
    f["rotation"] = vec(90, 0, 0);
    return f;
}

Json puddle(double x, double z, double w, double d) {
    return part("Blood", looks::blood, vec(x, 0.005, z), vec(w, 0.006, d), "sphere");
}

}  // namespace

void addTemplates(House& h) {
    Json templates = object("Templates");
    Json body = object("DeadBody");
    body["active"] = false;
    give(body, box(vec(0.5, 0.3, 1.8), false));
    // The player, as Vormel leaves them.
    Look shirt = looks::cloth;
    shirt.r = 0.2, shirt.g = 0.25, shirt.b = 0.35;
    add(body, lying({0.85, 0.14, 0.6, 0.36, 0.22, 0.44, 0.7, 0.09, 0.08, 0.22, 0, looks::skin, shirt, looks::keypad, true}, 1.8));
    add(body, puddle(0.1, 0.3, 1.2, 0.9));
    add(templates, std::move(body));
    // The knocked-out enemy's body, one per variant.
    for (int v = 0; v < 3; ++v) {
        Json vb = object("VormelBody" + std::to_string(v));
        vb["active"] = false;
        give(vb, box(vec(0.6, 0.3, 1.9), false));
        Build b = variant(v);
        b.hunch = 0;
        b.eyes = looks::keypad;  // the glow goes out while it lies there
        add(vb, lying(b, 1.9));
        add(templates, std::move(vb));
    }
    // The crosshair goes with the player's body, so it carries a canvas of its own; it sits
    // at the screen centre and takes no presses.
    Json cross = object("Crosshair");
    cross["active"] = false;
    give(cross, {{"type", "Canvas"}});
    add(cross, uiBox("Aim", true, Json::array({{{"type", "Image"}, {"picture", "crosshair_red"}, {"raycastTarget", false}}}),
                     nullptr, nullptr, 40));  // canvas units: its thin lines stay seen at any window size
    add(templates, std::move(cross));
    Json spark = object("Spark");
    spark["active"] = false;
    add(templates, std::move(spark));
    h.objects().push_back(templates);
}

namespace {

// The first scare: a small pale figure in a white dress; the second: a tall black shadow.
Build scareGirl() {
    Look dress = looks::sheet;
    return {0.55, 0.12, 0.5, 0.34, 0.26, 0.34, 0.5, 0.06, 0.08, 0.2, 10, looks::paleSkin, dress, looks::keypad, true};
}

Build scareShadow() {
    Look black = looks::cloth;
    black.r = 0.05, black.g = 0.05, black.b = 0.05;
    return {1.2, 0.12, 0.8, 0.3, 0.2, 0.46, 1.1, 0.07, 0.1, 0.25, 3, black, black, glowing(looks::lampGlass, 0.9, 0.9, 0.85),
            true};
}

}  // namespace

void addScares(House& h) {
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
        f["rotation"] = vec(0, 90, 0);  // facing the way it runs
        add(f, figure(n == 1 ? scareGirl() : scareShadow()));
        give(f, {{"type", component}, {"target", "@Scares/End" + s}, {"startposition", "@Scares/Start" + s}, {"speed", 6}});
        add(scares, std::move(f));
    };
    scare(1, -4, "evilruning", "HorrorTrigger1");
    scare(2, 3, "evilruning1", "HorrorTrigger2");
    h.objects().push_back(scares);
}

void addEnemies(House& h) {
    Json waypoints = object("WayPoints");
    Json wayList = Json::array();
    int wp = 0;
    auto waypoint = [&](double x, double z) {
        std::string name = named("W", wp++);
        add(waypoints, object(name, vec(x, 0, z)));
        wayList.push_back("@WayPoints/" + name);
    };
    // The player wakes in the bath (the south-east room, one door to the hall): no waypoint
    // lies in it, and none within 10 m of its door (farther than a sight ray reaches), so a
    // Vormel on its rounds never opens that door or looks in through it. The kitchen across
    // the hall is walked at its far end only; the hall's south half not at all.
    for (size_t r = 1; r < h.roomZ.size(); ++r) {  // not the south pair, the kitchen and the bath
        waypoint(-6, h.roomZ[r]);
        waypoint(6, h.roomZ[r]);
    }
    for (double z : {3.5, 7.0}) waypoint(0, z);
    waypoint(-10, -7.5);
    waypoint(10, 2.5);
    h.objects().push_back(waypoints);

    // Each variant starts at the north end, the far end of the house from the player.
    Json* all = h.root("AllVormels");
    const double startAt[3][2] = {{-6, 7.5}, {6, 7.5}, {0, 8.5}};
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
                 // It sees 6 m round it (a room's length, a third of the hall's): a player
                 // who listens hears its steps from across the house well before that.
                 {"rayDistance", 6},
                 {"vormelLough", "vormel_laugh"},
                 {"hardLoughing", "vormel_hard_laugh"}});
        // Its laughs come from where it is, loud across a room.
        give(e, {{"type", "AudioSource"}, {"spatial", true}, {"minDistance", 4}});
        give(e, {{"type", "VormelDoorController"}, {"doorSound", "door_open"}});
        // Its steps carry through the house, heavier than the player's, and are heard from
        // across it (a tenth of full loudness at about 34 m); the faster variants' are
        // running steps. Within a few metres it breathes.
        Json feet = object("Feet", vec(0, 0.1, 0));
        give(feet, {{"type", "AudioSource"}, {"spatial", true}, {"minDistance", 4}, {"maxDistance", 44}});
        add(e, std::move(feet));
        give(e, {{"type", "Footsteps"},
                 {"source", path + "/Feet"},
                 {"walkClip", "vormel_step"},
                 {"runClip", "vormel_step_run"},
                 {"walkStride", 1.5},
                 {"runStride", 1.9},
                 {"runSpeed", 2.8}});
        Json breath = object("Breath", vec(0, 1.6, 0.2));
        give(breath, {{"type", "AudioSource"},
                      {"clip", "vormel_breath"},
                      {"loop", true},
                      {"playOnAwake", true},
                      {"spatial", true},
                      {"volume", 0.8},
                      {"minDistance", 1.5},
                      {"maxDistance", 10}});
        add(e, std::move(breath));
        add(e, object("Eyes", vec(0, 1.6, 0.3)));
        add(e, figure(variant(v)));
        if (all) add(*all, std::move(e));
    }

    // The character item chosen in the menu picks its variant: both managers show Players[item].
    if (Json* scripts = h.root("GameScripts"))
        for (Json& c : (*scripts)["components"])
            if (c.contains("Players"))
                c["Players"] = Json::array({"@AllVormels/Vormel0", "@AllVormels/Vormel1", "@AllVormels/Vormel2"});
    // The interface's stand-in characters give way to the variants.
    Json& objects = h.objects();
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->value("name", "") == "Characters") {
            objects.erase(it);
            break;
        }
}

}  // namespace house
