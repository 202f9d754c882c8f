// The player's settings: how the game looks, sounds and answers to the hands. They live
// in the store under keys of their own ("settings." and the field's name, such as
// "settings.lookSensitivity") and are committed when changed. Each backend reads the
// values it needs every frame (the renderer the field of view, brightness, frame cap and
// render scale; the controls sensitivity, inversion, head bob and the touch overlay's
// size, opacity and hand; the audio the volumes and captions).
#pragma once

namespace engine {

struct Settings {
    float lookSensitivity = 1;  // multiplier of the look speed, 0.25..3
    bool invertLook = false;    // up looks down
    float fieldOfView = 60;     // degrees, vertical, of the player's camera; 50..90
    float masterVolume = 1;     // 0..1, every sound
    float effectsVolume = 1;    // 0..1, the game's sound effects (under the master volume)
    bool headBob = true;        // the view bobs while walking
    float brightness = 1;       // 0.5..1.5, multiplies the drawn picture
    int frameCap = 60;          // frames a second: 30, 60, or 0 for no cap
    float renderScale = 1;      // 0.5..1, the 3D view's resolution as a fraction of the window's
    float touchSize = 1;        // 0.75..1.5, the touch overlay's stick and zones
    float touchOpacity = 0.5f;  // 0.1..1
    bool leftHanded = false;    // the overlay mirrored: stick on the right, actions on the left
    bool captions = true;       // captions for the sounds that matter
};

}  // namespace engine
