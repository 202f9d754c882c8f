// The player: the body with its controllers and interaction, the eyes, the gun with its
// dart, the gun lying on a table, and the intro camera that circles the house first.
#include "tools/house.h"

namespace house {

namespace {

// The dart gun's parts along its +z: the body, the barrel, the grip, the glowing vial of
// the sedative on top. `k` scales it (the one on the table is shown a little larger).
void gunLook(Json& g, double k) {
    const Look vial = glowing(looks::greenLed, 0.15, 0.55, 0.12);
    add(g, part("Body", looks::darkMetal, vec(0, 0, 0), vec(0.06 * k, 0.08 * k, 0.22 * k)));
    add(g, part("Barrel", looks::metal, vec(0, 0.015 * k, 0.17 * k), vec(0.028 * k, 0.16 * k, 0.028 * k), "cylinder",
                vec(90, 0, 0)));
    add(g,
        part("Grip", looks::darkWood, vec(0, -0.08 * k, -0.06 * k), vec(0.045 * k, 0.12 * k, 0.055 * k), "box", vec(-15, 0, 0)));
    add(g, part("Vial", vial, vec(0, 0.06 * k, -0.01 * k), vec(0.035 * k, 0.1 * k, 0.035 * k), "cylinder", vec(90, 0, 0)));
}

// A dart pointing along +z: a needle, a green barrel, a red tail.
void dartLook(Json& d) {
    add(d, part("Needle", looks::metal, vec(0, 0, 0.06), vec(0.006, 0.05, 0.006), "cylinder", vec(90, 0, 0)));
    add(d, part("Barrel", glowing(looks::greenLed, 0.1, 0.4, 0.08), vec(0, 0, 0.0), vec(0.018, 0.08, 0.018), "cylinder",
                vec(90, 0, 0)));
    add(d, part("Tail", looks::redLed, vec(0, 0, -0.05), vec(0.03, 0.03, 0.02)));
}

}  // namespace

void addGun(House& h) {
    Json gun = object("GunOnTable", vec(7.5, 0.9, 3.7));  // on the nursery's table
    gun["tag"] = "InjectionGun";
    give(gun, box(vec(0.3, 0.2, 0.2), false));
    // Lying on its side across the table top.
    Json shown = object("Look", vec(0, -0.03, 0));
    shown["rotation"] = vec(0, 70, 90);
    gunLook(shown, 1.1);
    add(gun, std::move(shown));
    h.objects().push_back(gun);
}

namespace {

// The gun in the player's hand: the dart seen loaded on it, and the one a throw copies, a
// small trigger that knocks out the enemy it meets.
Json handGun() {
    // Small and close in, low right of the view's centre: it keeps clear of door frames
    // passed through and of the throw button in the screen's corner.
    Json g = object("Gun", vec(0.15, -0.16, 0.4));
    g["active"] = false;
    gunLook(g, 0.75);
    Json loaded = object("Dart", vec(0, 0, 0.15));
    dartLook(loaded);
    add(g, std::move(loaded));
    Json dart = object("DartSpawn", vec(0, 0, 0.25));
    dart["active"] = false;
    dart["layer"] = 2;
    dartLook(dart);
    give(dart, {{"type", "SphereCollider"}, {"radius", 0.08}, {"isTrigger", true}});
    give(dart, {{"type", "Rigidbody"}, {"isKinematic", true}, {"mass", 0.1}});
    // The thrown copy comes alive with the shot.
    give(dart, {{"type", "AudioSource"}, {"clip", "dart_shot"}, {"playOnAwake", true}, {"spatial", true}});
    // A knock-out lasts 10 s; the countdown panel under the canvas shows it, its label
    // counting down.
    give(dart, {{"type", "Injection"},
                {"vormelRespawnTime", 10},
                {"CountDownUI", "@Canvas/Countdowner"},
                {"CountDownUI2", "@Canvas/Countdowner/Time"},
                {"counter", "@Canvas/Countdowner/Time#Label"},
                {"VormelRagdoll", "@Templates/VormelBody0"},
                {"VormelRagdoll2", "@Templates/VormelBody1"},
                {"VormelRagdoll3", "@Templates/VormelBody2"},
                {"Vormel", "@AllVormels/Vormel0"},
                {"Vormel2", "@AllVormels/Vormel1"},
                {"Vormel3", "@AllVormels/Vormel2"}});
    add(g, std::move(dart));
    return g;
}

}  // namespace

void addPlayer(House& h) {
    Json* fps = h.root("FPSPlayer");
    if (!fps) return;
    for (Json& p : (*fps)["children"]) {
        if (p.value("name", "") != "Player") continue;
        // In the bath behind its closed door, facing the door (west).
        p["position"] = vec(8, 1, -7.5);
        p["rotation"] = vec(0, -90, 0);
        give(p, {{"type", "CharacterController"}, {"radius", 0.35}, {"height", 1.8}});
        give(
            p,
            {{"type", "FirstPersonController"}, {"controls", "@Canvas/TouchControls"}, {"eyes", "@FPSPlayer/Player/MainCamera"}});
        give(p, {{"type", "AudioSource"}});
        // The steps have a source of their own: the speaker's sounds wait for it to be silent.
        Json feet = object("Feet");
        give(feet, {{"type", "AudioSource"}, {"volume", 0.6}});
        add(p, std::move(feet));
        give(p, {{"type", "Footsteps"},
                 {"source", "@FPSPlayer/Player/Feet"},
                 {"walkClip", "footstep_walk"},
                 {"runClip", "footstep_run"}});
        give(p, {{"type", "Detection"},
                 {"speaker", "@FPSPlayer/Player"},
                 {"stoolDropSound", "stool_drop"},
                 {"doorOpenSound", "door_open"},
                 {"Keys", Json::array({"@Canvas/KeyIcons/0", "@Canvas/KeyIcons/1", "@Canvas/KeyIcons/2", "@Canvas/KeyIcons/3"})},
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
            // The flashlight (F switches it): a warm, narrow beam that finds the way.
            give(c, {{"type", "Light"},
                     {"lightType", "spot"},
                     {"flashlight", true},
                     {"color", Json::array({1.0, 0.93, 0.8, 1})},
                     {"range", 18},
                     {"intensity", 2.4},
                     {"spotAngle", 60}});
            add(c, handGun());
        }
    }
}

void addIntroCamera(House& h) {
    // While the day panel shows, the house is heard from where the player stands (the
    // panel covers what this camera sees).
    Json ears = object("DayCamera", vec(8, 1, -7.5));
    ears["active"] = false;
    ears["rotation"] = vec(0, -90, 0);
    give(ears, {{"type", "Camera"}, {"depth", -1}});
    h.objects().push_back(std::move(ears));
    if (Json* scripts = h.root("GameScripts"))
        for (Json& c : (*scripts)["components"])
            if (c.value("type", "") == "DaysController") c["panelCamera"] = "@DayCamera";

    Json* intro = h.root("IntroCamera");
    if (!intro) return;
    // Near enough above the house that the night's haze leaves it seen.
    (*intro)["position"] = vec(0, 8, -15);
    (*intro)["rotation"] = vec(30, 0, 0);  // looking down at the house as it circles
    give(*intro, {{"type", "Camera"}});
    give(*intro, {{"type", "OrbitCamera"}, {"speed", 30}, {"PlayerOBJ", "@House"}});
    // Eight seconds of circling (240 degrees), then the intro hands over to the player.
    give(*intro, {{"type", "Animator"}, {"controller", "intro"}});
    // Moonlight from the circling camera, so that the house shows in the dark below it: the
    // beam is the scene's flashlight while the intro runs (the player's own is off with them).
    give(*intro, {{"type", "Light"},
                  {"lightType", "spot"},
                  {"flashlight", true},
                  {"color", Json::array({0.62, 0.7, 0.95, 1})},
                  {"range", 40},
                  {"intensity", 5.0},
                  {"spotAngle", 80}});
    // The sting as the intro comes on.
    give(*intro, {{"type", "AudioSource"}, {"clip", "intro_sting"}, {"playOnAwake", true}});
}

}  // namespace house
