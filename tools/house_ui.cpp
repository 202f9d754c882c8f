// What the house adds to the gameplay interface: the held-key icons, the locked note, the
// touch controls and the throw button.
#include "tools/house.h"

namespace house {

void addInterface(House& h) {
    Json* canvas = h.canvas();
    if (!canvas) return;
    Json icons = object("KeyIcons");
    // The held-key indicators in a row at the top left (keys, and the code note for the
    // digital lock); they take no presses.
    for (int k = 0; k < 4; ++k)
        add(icons, uiBox(std::to_string(k), false,
                         Json::array({{{"type", "Image"}, {"picture", k == 2 ? "code_item" : "key"}, {"raycastTarget", false}}}),
                         Json::array({0, 1}), Json::array({20 + 72 * k, -20})));
    add(*canvas, std::move(icons));
    add(*canvas, uiBox("Locked", false, Json::array({{{"type", "Label"}, {"text", "Locked"}}}),
                       Json::array({0.5, 0.5}), Json::array({0, 120})));
    for (Json& c : (*canvas)["children"]) {
        // The stick is the JoyStick element, so that its picture lies where presses find it.
        if (c.value("name", "") == "TouchControls")
            give(c, {{"type", "TouchControls"}, {"stick", "@Canvas/TouchControls/JoyStick"}});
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
