// The player's settings: how the game looks, sounds and answers to the hands. They live
// in the store under keys of their own ("settings." and the field's name, such as
// "settings.lookSensitivity") and are committed when changed. Each backend reads the
// values it needs every frame (the renderer brightness, frame cap and render scale; the
// controls sensitivity, inversion, head bob and the touch overlay's size, opacity and
// hand; the audio the volumes and captions); the field of view is set on the player's
// camera on every scene load and change (runtime/host/settings_system.h).
//
// One table (settingsTable()) describes every setting once: its field, store key, shown
// name, range and step. The store, the settings panel and the tests all read it; a
// setting's default is its field's value in a default-made Settings.
//
// Stored forms: numbers as text in plain decimal with a point, the shortest that reads
// back to the same float ("0.25", "60", "1.5"); truth values as the integers 0 and 1; the
// frame cap as the integer 30, 60 or 0.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace engine {

class Log;
class PersistentStore;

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
#ifdef __EMSCRIPTEN__
    bool autoRenderScale = true;  // in the browser on by default: phones' screens have 3 pixels a point
#else
    bool autoRenderScale = false;  // the render scale follows the frame time (0.5..1) in place of renderScale
#endif
    float touchSize = 1;        // 0.75..1.5, the touch overlay's stick and zones
    float touchOpacity = 0.5f;  // 0.1..1
    bool leftHanded = false;    // the overlay mirrored: stick on the right, actions on the left
    bool captions = true;       // captions for the sounds that matter
};

// One setting: which field it is, how it is stored, shown and stepped.
struct SettingInfo {
    enum class Kind { Number, Toggle, Choice };

    const char* field = "";  // the field's name; the store key is "settings." + field
    const char* name = "";   // the name the settings panel shows
    Kind kind = Kind::Number;
    float Settings::*number = nullptr;  // Number: min..max, stepped by `step`
    bool Settings::*toggle = nullptr;   // Toggle: on or off
    int Settings::*choice = nullptr;    // Choice: one of `choices`, in their order
    double min = 0, max = 1, step = 0.1;
    std::vector<int> choices;  // Choice only; 0 stands for "Unlimited", above every number
    bool percent = false;      // Number shown as a percentage ("75%")

    std::string key() const { return std::string("settings.") + field; }
};

// Every setting, in the order the settings panel lists them.
std::span<const SettingInfo> settingsTable();
// The setting of a field name ("fieldOfView"), or nullptr.
const SettingInfo* findSetting(const std::string& field);

// A setting's value as a number (truth values 0 and 1, the frame cap as its number).
double settingValue(const Settings& settings, const SettingInfo& info);
// Sets a setting from a number, brought into its range: numbers clamped to min..max,
// truth values to 0..1, a choice to the nearest listed one (0 counting as above every
// number, ties to the earlier). Returns false when it had to be brought in.
bool setSettingValue(Settings& settings, const SettingInfo& info, double value);
// One step up (+1) or down (-1): numbers move to the next multiple of `step` from `min`
// and stop at the range's ends, truth values flip, choices move along their list and
// stop at its ends.
void stepSetting(Settings& settings, const SettingInfo& info, int direction);
// The value as the settings panel shows it: "1.25", "60", "75%", "On", "Off", "Unlimited".
std::string settingText(const Settings& settings, const SettingInfo& info);

// Reads every setting the store holds into `settings` (an absent key leaves its field as
// it is; the host starts from a default-made Settings). A value out of range is brought
// into it; a value of the wrong kind, or text that is not a number, sets that setting's
// default. Each value not taken as stored writes one log line; the other settings load
// as stored, and nothing is written back (the stored value stays until it is changed).
void loadSettings(Settings& settings, const PersistentStore& store, Log& log);
// Writes one setting's key and commits.
void saveSetting(const Settings& settings, const SettingInfo& info, PersistentStore& store);

}  // namespace engine
