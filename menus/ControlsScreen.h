// The controls screen, reached from the help panel: the bindings of the device the player
// used last (keyboard and mouse, gamepad or touch), kept up to date while it shows, so
// picking up a gamepad changes the list at once. The touch list follows the left-handed
// setting (the stick on the other side). Back (or the back key) returns to the help panel.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class ControlsScreen : public engine::Component {
public:
    engine::SceneObject* returnPanel = nullptr;  // hidden while the controls show
    engine::Label* device = nullptr;             // the device's name
    engine::Label* bindings = nullptr;           // one line per action

    void onEnable() override;
    void update() override;

    void Open();
    void Back();

private:
    void showDevice();
};
