// The player's settings in the store, through the real host and SQLite in a temporary
// folder: every setting comes back after a restart, a bad stored value costs that setting
// alone (and stays in the store), steps stop at the ranges and land on short numbers, and
// the field of view reaches the main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/camera.h"
#include "engine/settings.h"
#include "engine/store.h"
#include "engine/world.h"
#include "tests/support/host_fixture.h"

namespace {

using engine::SettingInfo;

class SettingsStore : public HostFixture {
protected:
    engine::PersistentStore& store() { return *context().store; }
    // The host's own settings, which reopening the store loads again; the tests compare these with
    // what they saved.
    const engine::Settings& loaded() { return context().settings; }
    std::vector<std::string> settingsLines() {
        std::vector<std::string> out;
        // Picks out the lines that loading writes about a stored value it could not take as it
        // was. A test that counts them for one load must clear the log first.
        for (const engine::LogLine& l : context().log.lines())
            if (l.text.rfind("Settings: ", 0) == 0) out.push_back(l.text);
        return out;
    }
    // Every setting one step away from its default.
    static engine::Settings changedSettings() {
        // Starts from the defaults and steps each setting down, so a field of view of 60 becomes
        // 55. A step down from the bottom of a range changes nothing (a volume of 0 stays 0), so a
        // default that lies there is stepped up instead.
        engine::Settings s;
        const engine::Settings defaults;
        for (const SettingInfo& info : engine::settingsTable()) {
            engine::stepSetting(s, info, -1);
            if (engine::settingValue(s, info) == engine::settingValue(defaults, info)) engine::stepSetting(s, info, +1);
        }
        return s;
    }
};

TEST_F(SettingsStore, EverySettingComesBackAfterARestart) {
    std::set<std::string> keys;
    const engine::Settings defaults, changed = changedSettings();
    for (const SettingInfo& info : engine::settingsTable()) {
        // Two settings with one key would overwrite each other in the store; insert() reports the
        // second of them.
        EXPECT_TRUE(keys.insert(info.key()).second) << info.key() << " twice";
        // Without a difference from the default, a setting that was never stored would seem to
        // have come back.
        EXPECT_NE(engine::settingValue(changed, info), engine::settingValue(defaults, info)) << info.field;
        engine::saveSetting(changed, info, store());
    }
    // No save() is called before this, unlike in the next test, so the values must have reached
    // the disk through saveSetting alone.
    host().reopenStoreAfterCrash();  // each save committed on its own
    for (const SettingInfo& info : engine::settingsTable())
        EXPECT_EQ(engine::settingValue(loaded(), info), engine::settingValue(changed, info)) << info.field;
    EXPECT_TRUE(settingsLines().empty());
}

TEST_F(SettingsStore, ABadStoredValueCostsThatSettingAlone) {
    // Text that does not read as a plain number gives the default, and so does a value of the
    // wrong type: the integer 70 for the field of view gives 60. A number out of range goes to the
    // nearer end, "200" to 90. A frame cap goes to the nearer of 30 and 60: 50 gives 60, and 45,
    // halfway, gives 30. 1000 gives 60 and not 0, which means unlimited.
    struct Case {
        const char* field;
        std::variant<int, const char*> stored;
        // Compared exactly with a setting held as a float, hence 0.35f in the volume's row: the
        // double 0.35 is a slightly different number.
        double expected;
        bool logged;
    } cases[] = {
        {"fieldOfView", "75", 75, false},
        {"fieldOfView", "wide", 60, true},
        {"fieldOfView", "", 60, true},
        {"fieldOfView", "nan", 60, true},
        {"fieldOfView", "inf", 60, true},
        {"fieldOfView", " 70", 60, true},
        {"fieldOfView", "70,5", 60, true},
        {"fieldOfView", 70, 60, true},
        {"fieldOfView", "200", 90, true},
        {"fieldOfView", "-1e9", 50, true},
        {"lookSensitivity", "0.1", 0.25, true},
        {"masterVolume", "0.35", 0.35f, false},
        {"invertLook", 1, 1, false},
        {"headBob", 0, 0, false},
        {"headBob", 7, 1, true},
        {"headBob", -2, 0, true},
        {"headBob", "0", 1, true},
        {"frameCap", 30, 30, false},
        {"frameCap", 0, 0, false},
        {"frameCap", 45, 30, true},
        {"frameCap", 50, 60, true},
        {"frameCap", 1000, 60, true},
        {"frameCap", -5, 30, true},
    };
    // The other settings hold values unlike their defaults, so a bad entry that reset its
    // neighbours would show.
    const engine::Settings changed = changedSettings();
    for (const Case& c : cases) {
        // A reference into settingsTable() itself, not a copy: the loop below recognises this
        // setting by its address.
        const SettingInfo& bad = *engine::findSetting(c.field);
        std::string where = bad.key() + " = " +
                            (std::holds_alternative<int>(c.stored) ? std::to_string(std::get<int>(c.stored))
                                                                   : '"' + std::string(std::get<const char*>(c.stored)) + '"');
        // Each case starts from an empty store, so that no entry of the case before, perhaps of
        // the other type, is left under the key.
        store().deleteAll();
        for (const SettingInfo& info : engine::settingsTable()) engine::saveSetting(changed, info, store());
        if (std::holds_alternative<int>(c.stored))
            store().setInt(bad.key(), std::get<int>(c.stored));
        else
            store().setString(bad.key(), std::get<const char*>(c.stored));
        store().save();
        // Cleared after the writes and before the reopening, so that the lines counted below come
        // from this load alone.
        context().log.clear();
        host().reopenStore();

        EXPECT_EQ(engine::settingValue(loaded(), bad), c.expected) << where;
        EXPECT_EQ(settingsLines().size(), c.logged ? 1u : 0u) << where;
        for (const SettingInfo& info : engine::settingsTable()) {
            if (&info == &bad) continue;
            EXPECT_EQ(engine::settingValue(loaded(), info), engine::settingValue(changed, info)) << where << ": " << info.field;
        }
        // Nothing is lost: the stored value stays until the player changes that setting.
        if (std::holds_alternative<int>(c.stored)) {
            // The fallback, here and for text below, equals no value in the table, so a deleted
            // entry cannot pass for a kept one. A corrected entry would fail too: "200" loads as
            // 90 but must still be stored as "200".
            EXPECT_EQ(store().getInt(bad.key(), 12345), std::get<int>(c.stored)) << where;
        } else {
            EXPECT_EQ(store().getString(bad.key(), "absent"), std::get<const char*>(c.stored)) << where;
        }
    }
}

TEST(SettingSteps, StopAtTheRangesAndShowTheirValue) {
    // A step goes to the next multiple of the step size, not a full step on: 62 goes up to 65, and
    // 0.33 down to 0.25. At the end of a range the value stays. The frame cap climbs 30, 60, 0,
    // with 0 as the top because it means unlimited, so a step down from 0 gives 60.
    struct Case {
        const char* field;
        double from;
        int direction;
        double to;
        const char* text;
    } cases[] = {
        {"fieldOfView", 60, +1, 65, "65"},     {"fieldOfView", 90, +1, 90, "90"},
        {"fieldOfView", 50, -1, 50, "50"},     {"fieldOfView", 62, +1, 65, "65"},
        {"masterVolume", 0.7, +1, 0.8, "80%"}, {"masterVolume", 0.1, -1, 0, "0%"},
        {"masterVolume", 0, -1, 0, "0%"},      {"lookSensitivity", 1, +1, 1.25, "1.25"},
        {"lookSensitivity", 3, +1, 3, "3"},    {"lookSensitivity", 0.33, -1, 0.25, "0.25"},
        {"touchOpacity", 0.1, -1, 0.1, "10%"}, {"brightness", 1.5, +1, 1.5, "150%"},
        {"renderScale", 0.5, +1, 0.6, "60%"},  {"touchSize", 1.5, -1, 1.25, "125%"},
        {"frameCap", 30, +1, 60, "60"},        {"frameCap", 60, +1, 0, "Unlimited"},
        {"frameCap", 0, +1, 0, "Unlimited"},   {"frameCap", 0, -1, 60, "60"},
        {"frameCap", 30, -1, 30, "30"},        {"headBob", 1, +1, 0, "Off"},
        {"headBob", 0, -1, 1, "On"},           {"captions", 1, +1, 0, "Off"},
    };
    for (const Case& c : cases) {
        const SettingInfo& info = *engine::findSetting(c.field);
        engine::Settings s;
        engine::setSettingValue(s, info, c.from);
        engine::stepSetting(s, info, c.direction);
        std::string where = std::string(c.field) + " " + std::to_string(c.from) + (c.direction > 0 ? " +" : " -");
        // Both sides are narrowed to float, since a value such as 0.8 held as a float and widened
        // again does not equal the double 0.8.
        EXPECT_EQ(float(engine::settingValue(s, info)), float(c.to)) << where;
        EXPECT_EQ(engine::settingText(s, info), c.text) << where;
    }
}

// Walking each number's range step by step: every stop is a short number in the store
// and reads back as the same value.
TEST_F(SettingsStore, EveryStepOfEveryNumberIsStoredShortAndReadsBack) {
    for (const SettingInfo& info : engine::settingsTable()) {
        if (info.kind != SettingInfo::Kind::Number) continue;
        engine::Settings s;
        engine::setSettingValue(s, info, info.min);
        int stops = 1;
        for (;;) {
            engine::saveSetting(s, info, store());
            std::string text = store().getString(info.key());
            // Four characters hold "1.25" but not a sum that has drifted, such as 0.70000005, so
            // steps must land on round values and not pile up float error.
            EXPECT_LE(text.size(), 4u) << info.key() << " stored as " << text;
            // A fresh object each time, so the value compared below can only be the default or
            // what the store gave. The load also reads the settings walked earlier, which stay
            // stored at their highest stop.
            engine::Settings back;
            engine::loadSettings(back, store(), context().log);
            EXPECT_EQ(engine::settingValue(back, info), engine::settingValue(s, info)) << info.key() << " " << text;
            double before = engine::settingValue(s, info);
            engine::stepSetting(s, info, +1);
            // A step that changes nothing marks the top of the range and is the loop's only way
            // out; it is not counted as a stop.
            if (engine::settingValue(s, info) == before) break;
            ++stops;
        }
        EXPECT_FLOAT_EQ(float(engine::settingValue(s, info)), float(info.max)) << info.field;
        // Both ends count, hence the added one: the field of view from 50 to 90 in steps of 5
        // makes 9 stops. Rounding absorbs a quotient that falls just short of a whole number.
        EXPECT_EQ(stops, int(std::lround((info.max - info.min) / info.step)) + 1) << info.field;
    }
    EXPECT_TRUE(settingsLines().empty());
}

}  // namespace

namespace {

// The field of view reaches the main camera's view and its aim ray at once, on a hidden
// main camera too, and leaves the other cameras alone.
TEST_F(SettingsStore, FieldOfViewReachesTheMainCameraAndItsRay) {
    // Eyes and Spare both carry the MainCamera tag, Spare being inactive; HidingCamera has no tag
    // and its own angle of 40, which must survive.
    ASSERT_TRUE(world().loadSceneTextNow("Test", R"({"objects": [
        {"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Spare", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "HidingCamera", "components": [{"type": "Camera", "fieldOfView": 40, "depth": -1}]}]})"))
        << world().lastLoadError();
    auto fov = [&](const char* name) { return world().find(name)->getComponent<engine::Camera>()->fieldOfView; };
    EXPECT_EQ(fov("Eyes"), 60);
    // Set in memory without a save: one frame is enough to carry it to the cameras.
    context().settings.fieldOfView = 90;
    host().frame(1.0f / 60.0f);
    EXPECT_EQ(fov("Eyes"), 90);
    EXPECT_EQ(fov("Spare"), 90);
    EXPECT_EQ(fov("HidingCamera"), 40);
    engine::Ray top;
    // The point (0.5, 1) is the middle of the view's top edge, so the ray leaves the forward axis
    // by half the vertical angle: 45 degrees for 90, where the old 60 would give 30.
    ASSERT_TRUE(engine::mainCameraRay(world(), engine::Vec2(0.5f, 1.0f), top));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, engine::Vec3(0, 0, 1)))), 45.0f, 0.01f);
}

}  // namespace
