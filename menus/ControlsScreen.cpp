/*
 * Fills the panel with the control list of the input device used last and refreshes it on each
 * update. onEnable and update both go through showDevice, which gets the device from the input
 * service and the left-handed flag from the settings, has bindingsOf choose the texts and writes
 * them into the two labels. Open and Back swap this object with returnPanel, so the two take turns
 * on screen.
 */
#include "menus/ControlsScreen.h"

#include <string>

#include "engine/input.h"
#include "engine/reflect.h"
#include "engine/settings.h"

namespace {

// The device name points at a string literal and needs no freeing. The lines are an owned string
// because the touch list is put together at run time.
struct Bindings {
    const char* device;
    std::string lines;
};

Bindings bindingsOf(engine::InputDevice device, bool leftHanded) {
    switch (device) {
        case engine::InputDevice::Gamepad:
            return {"Gamepad",
                    "Walk: left stick\n"
                    "Look: right stick\n"
                    "Run: left shoulder\n"
                    "Act (doors, drawers, keys, locks): A\n"
                    "Throw the dart: X or right shoulder\n"
                    "Hide and leave a hiding place: Y\n"
                    "Flashlight: press the right stick\n"
                    "Menus: D-pad or left stick to choose, A to press\n"
                    "Back: B\n"
                    "Pause: Start"};
        case engine::InputDevice::Touch:
            // The flag swaps both sides together: when true, the stick is on the right and the
            // look area on the left. The first piece must be a std::string, since two literals
            // cannot be joined with +.
            return {"Touch", std::string("Walk: the stick, ") + (leftHanded ? "right" : "left") + " of the screen\n" +
                                 "Look: drag in the look area, " + (leftHanded ? "left" : "right") + " of the screen\n" +
                                 "Act (doors, drawers, keys, locks): the action button\n"
                                 "Run: the run button\n"
                                 "Throw the dart: the throw button\n"
                                 "Hide and leave a hiding place: the hide button"};
        case engine::InputDevice::KeyboardMouse:
        // Sharing the keyboard case means a device value without a case of its own still gets a
        // full list.
        default:
            return {"Keyboard and mouse",
                    "Walk: W A S D\n"
                    "Look: mouse\n"
                    "Run: Shift\n"
                    "Act (doors, drawers, keys, locks): E\n"
                    "Throw the dart: Space\n"
                    "Hide and leave a hiding place: C\n"
                    "Flashlight: F\n"
                    "Back, pause: Escape\n"
                    "Full screen: F11\n"
                    "Developer view: F3"};
    }
}

}  // namespace

void ControlsScreen::onEnable() { showDevice(); }

void ControlsScreen::update() {
    if (input() && input()->backKeyDown()) {
        Back();
        // The panel has just closed, so its labels need no refresh.
        return;
    }
    showDevice();
}

void ControlsScreen::showDevice() {
    // Without an input service the keyboard and mouse list is shown.
    engine::InputDevice last = input() ? input()->lastDevice() : engine::InputDevice::KeyboardMouse;
    Bindings b = bindingsOf(last, settings().leftHanded);
    if (device) device->text = b.device;
    if (bindings) bindings->text = b.lines;
}

void ControlsScreen::Open() {
    if (returnPanel) returnPanel->setActive(false);
    sceneObject().setActive(true);
}

void ControlsScreen::Back() {
    sceneObject().setActive(false);
    if (returnPanel) returnPanel->setActive(true);
}

VORMEL_REGISTER(ControlsScreen) {
    type.field("returnPanel", &ControlsScreen::returnPanel);
    type.field("device", &ControlsScreen::device);
    type.field("bindings", &ControlsScreen::bindings);
    type.method("Open", &ControlsScreen::Open);
    type.method("Back", &ControlsScreen::Back);
}
