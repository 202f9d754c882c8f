// The player's settings in the store: the one table of every setting (field, key, range,
// step), their stored forms, loading them at start and saving one when it changes, and
// the values' steps and shown text for the settings panel.
// It does not decide when to load or save (the host loads after the store opens, the
// settings panel saves on each change) and it reaches nothing but the store interface
// and the log. Depends on engine/settings.h, engine/store.h and engine/log.h only.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/format.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/store.h"

namespace engine {

namespace {

using Kind = SettingInfo::Kind;

SettingInfo number(const char* field, const char* name, float Settings::*member, double min, double max, double step,
                   bool percent = false) {
    SettingInfo s;
    s.field = field;
    s.name = name;
    s.kind = Kind::Number;
    s.number = member;
    s.min = min;
    s.max = max;
    s.step = step;
    s.percent = percent;
    return s;
}

SettingInfo toggle(const char* field, const char* name, bool Settings::*member) {
    SettingInfo s;
    s.field = field;
    s.name = name;
    s.kind = Kind::Toggle;
    s.toggle = member;
    s.min = 0;
    s.max = 1;
    s.step = 1;
    return s;
}

SettingInfo choice(const char* field, const char* name, int Settings::*member, std::vector<int> choices) {
    SettingInfo s;
    s.field = field;
    s.name = name;
    s.kind = Kind::Choice;
    s.choice = member;
    s.choices = std::move(choices);
    s.step = 1;
    return s;
}

const std::vector<SettingInfo>& table() {
    static const std::vector<SettingInfo> settings = {
        number("lookSensitivity", "Look sensitivity", &Settings::lookSensitivity, 0.25, 3, 0.25),
        toggle("invertLook", "Invert look", &Settings::invertLook),
        number("fieldOfView", "Field of view", &Settings::fieldOfView, 50, 90, 5),
        number("masterVolume", "Master volume", &Settings::masterVolume, 0, 1, 0.1, true),
        number("effectsVolume", "Effects volume", &Settings::effectsVolume, 0, 1, 0.1, true),
        toggle("headBob", "Head bob", &Settings::headBob),
        number("brightness", "Brightness", &Settings::brightness, 0.5, 1.5, 0.1, true),
        choice("frameCap", "Frame cap", &Settings::frameCap, {30, 60, 0}),
        number("renderScale", "Render scale", &Settings::renderScale, 0.5, 1, 0.1, true),
        toggle("autoRenderScale", "Auto render scale", &Settings::autoRenderScale),
        number("touchSize", "Touch size", &Settings::touchSize, 0.75, 1.5, 0.25, true),
        number("touchOpacity", "Touch opacity", &Settings::touchOpacity, 0.1, 1, 0.1, true),
        toggle("leftHanded", "Left-handed", &Settings::leftHanded),
        toggle("captions", "Captions", &Settings::captions),
    };
    return settings;
}

// A choice's place on the number line: 0 (no limit) lies above every number.
double choiceRank(int c) { return c == 0 ? std::numeric_limits<double>::infinity() : c; }

// The index of the listed choice nearest to a value (the earlier of two equally near).
size_t nearestChoice(const SettingInfo& info, double value) {
    double rank = value == 0 ? std::numeric_limits<double>::infinity() : value;
    size_t best = 0;
    double bestGap = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < info.choices.size(); ++i) {
        double c = choiceRank(info.choices[i]);
        double gap = c == rank ? 0 : std::fabs(c - rank);
        if (gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

// Shortest text that reads back to the same float, with a point.
std::string decimal(float value) { return engine::shortestText(value); }

// A number rounded to at most two decimals, without trailing zeros: "1.25", "60", "0.5".
std::string shortNumber(double value) {
    std::string s = engine::fixedText(value, 2);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// The whole text as a finite number, or nothing.
bool parseNumber(const std::string& text, double& out) {
    std::optional<double> number = engine::parseDecimal(text);
    if (number) out = *number;
    return number.has_value();
}

// Whether a key holds an integer (rather than text): an integer key read as text reads
// as absent, so two different text defaults both come back.
bool holdsInteger(const PersistentStore& store, const std::string& key) {
    return store.getString(key, "\x01") == "\x01" && store.getString(key, "\x02") == "\x02";
}

}  // namespace

std::span<const SettingInfo> settingsTable() { return table(); }

const SettingInfo* findSetting(const std::string& field) {
    for (const SettingInfo& s : table())
        if (field == s.field) return &s;
    return nullptr;
}

double settingValue(const Settings& settings, const SettingInfo& info) {
    switch (info.kind) {
        case Kind::Number: return settings.*info.number;
        case Kind::Toggle: return settings.*info.toggle ? 1 : 0;
        case Kind::Choice: return settings.*info.choice;
    }
    return 0;
}

bool setSettingValue(Settings& settings, const SettingInfo& info, double value) {
    if (!std::isfinite(value)) return false;
    switch (info.kind) {
        case Kind::Number: {
            float v = static_cast<float>(std::clamp(value, info.min, info.max));
            settings.*info.number = v;
            return value >= info.min && value <= info.max;
        }
        case Kind::Toggle: settings.*info.toggle = value >= 0.5; return value == 0 || value == 1;
        case Kind::Choice: {
            int c = info.choices[nearestChoice(info, value)];
            settings.*info.choice = c;
            return c == value;
        }
    }
    return false;
}

void stepSetting(Settings& settings, const SettingInfo& info, int direction) {
    switch (info.kind) {
        case Kind::Number: {
            // Counted in steps from the bottom of the range, in double, so that 0.1 steps
            // land on the floats nearest 0.2, 0.3, ... and not on sums of rounding errors.
            double steps = std::round((settings.*info.number - info.min) / info.step) + direction;
            setSettingValue(settings, info, info.min + steps * info.step);
            break;
        }
        case Kind::Toggle: settings.*info.toggle = !(settings.*info.toggle); break;
        case Kind::Choice: {
            long i = static_cast<long>(nearestChoice(info, settings.*info.choice)) + direction;
            i = std::clamp(i, 0L, static_cast<long>(info.choices.size()) - 1);
            settings.*info.choice = info.choices[static_cast<size_t>(i)];
            break;
        }
    }
}

std::string settingText(const Settings& settings, const SettingInfo& info) {
    switch (info.kind) {
        case Kind::Number: {
            double v = settings.*info.number;
            return info.percent ? shortNumber(std::round(v * 100)) + "%" : shortNumber(v);
        }
        case Kind::Toggle: return settings.*info.toggle ? "On" : "Off";
        case Kind::Choice: {
            int c = settings.*info.choice;
            return c == 0 ? "Unlimited" : std::to_string(c);
        }
    }
    return "";
}

void loadSettings(Settings& settings, const PersistentStore& store, Log& log) {
    const Settings defaults;
    for (const SettingInfo& info : table()) {
        std::string key = info.key();
        if (!store.hasKey(key)) continue;
        setSettingValue(settings, info, settingValue(defaults, info));  // what a bad value leaves
        std::string fallback = "; the default " + settingText(defaults, info) + " is used";
        double value = 0;
        std::string shown;
        if (info.kind == Kind::Number) {
            if (holdsInteger(store, key)) {
                log.warning("Settings: " + key + " holds an integer, not a number as text" + fallback);
                continue;
            }
            shown = store.getString(key);
            if (!parseNumber(shown, value)) {
                log.warning("Settings: " + key + " holds \"" + shown + "\", which is not a number" + fallback);
                continue;
            }
        } else {
            if (!holdsInteger(store, key)) {
                log.warning("Settings: " + key + " holds the text \"" + store.getString(key) + "\", not an integer" + fallback);
                continue;
            }
            value = store.getInt(key);
            shown = std::to_string(store.getInt(key));
        }
        if (!setSettingValue(settings, info, value))
            log.warning("Settings: " + key + " holds " + shown + ", out of range; " + settingText(settings, info) + " is used");
    }
}

void saveSetting(const Settings& settings, const SettingInfo& info, PersistentStore& store) {
    if (info.kind == Kind::Number)
        store.setString(info.key(), decimal(settings.*info.number));
    else
        store.setInt(info.key(), static_cast<int>(settingValue(settings, info)));
    store.save();
}

}  // namespace engine
