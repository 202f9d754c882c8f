// What the house adds to the gameplay interface: the held-key icons, the locked note, the
// touch controls and the throw button.
#include "tools/house.h"

namespace house {

void addInterface(House& h) {
    if (!h.canvas()) return;
    Json icons = object("KeyIcons");
    // The held-key indicators in a row at the top left (keys, and the code note for the
    // digital lock); they take no presses.
    for (int k = 0; k < 4; ++k)
        add(icons, uiBox(std::to_string(k), false,
                         Json::array({{{"type", "Image"}, {"picture", k == 2 ? "code_item" : "key"}, {"raycastTarget", false}}}),
                         Json::array({0, 1}), Json::array({20 + 72 * k, -20})));
    h.addToScreen(std::move(icons));
    h.addToScreen(uiBox("Locked", false, Json::array({{{"type", "Label"}, {"text", "Locked"}}}), Json::array({0.5, 0.5}),
                        Json::array({0, 120})));
    for (Json& c : (*h.canvas())["children"]) {
        // The stick is the JoyStick element, so that its picture lies where presses find it.
        // The overlay's six zones as a phone lays them out, with the jump, crouch and throw
        // zones switched off (not drawn, no key): nothing in the house reads those keys, and
        // the throw, hide and leave buttons of the play screen stand where they would lie.
        // What is left: the look area, Run by the stick and with it (so both stay off through
        // the intro fly-over, until the player can walk), and Action (zone 5, key E), which
        // the player's Detection switches on while something is in reach (off until then), a
        // little left of where a phone puts it, clear of the hide and leave buttons.
        if (c.value("name", "") == "TouchControls") {
            struct Zone {
                const char* name;
                double minX, minY, maxX, maxY;
                const char* key;
                bool on, look, withStick = false;
            };
            const Zone layout[6] = {
                {"Look", 640, 0, 1280, 720, "None", false, true},    {"Jump", 1130, 50, 1250, 170, "Space", false, false},
                {"Crouch", 1130, 200, 1250, 320, "C", false, false}, {"Run", 60, 360, 180, 480, "Shift", true, false, true},
                {"Throw", 980, 50, 1100, 170, "F", false, false},    {"Action", 980, 330, 1140, 490, "E", false, false},
            };
            Json zones = Json::array();
            for (const Zone& z : layout)
                zones.push_back({{"name", z.name},
                                 {"min", Json::array({z.minX, z.minY})},
                                 {"max", Json::array({z.maxX, z.maxY})},
                                 {"key", z.key},
                                 {"drawn", z.on},
                                 {"producesKey", z.on},
                                 {"look", z.look},
                                 {"withStick", z.withStick}});
            give(c, {{"type", "TouchControls"}, {"stick", "@Canvas/TouchControls/JoyStick"}, {"zones", std::move(zones)}});
        }
        // The throw button throws a copy of the dart waiting on the gun.
        if (c.value("name", "") == "ThrowInjection")
            give(c, {{"type", "Button"},
                     {"shortcut", "Space"},  // the keyboard's throw key
                     {"onClick", Json::array({{{"target", "@FPSPlayer/Player#Detection"},
                                               {"method", "ThrowInjecion"},
                                               {"args", Json::array({"@FPSPlayer/Player/MainCamera/Gun/DartSpawn"})}}})}});
    }
}

}  // namespace house
