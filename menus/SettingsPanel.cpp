/*
 * Builds one row of controls per entry of the settings table and keeps the shown values in step
 * with the settings. awake makes the rows and stores a Row for each, pairing its table entry with
 * its value label. Button presses come back through Increase, Decrease or Toggle with the field
 * name as argument, and all three end in change, which steps, saves and redraws. onEnable redraws
 * every row.
 */
#include "menus/SettingsPanel.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/store.h"
#include "engine/world.h"

namespace {

// Null when the child is missing or lacks the component, so a template may leave parts out;
// callers test the result.
template <class T>
T* part(engine::SceneObject& row, const char* child) {
    engine::SceneObject* o = row.find(child);
    return o ? o->getComponent<T>() : nullptr;
}

// The field name travels inside the handler as its argument, which lets one panel method serve the
// buttons of all rows.
void bind(engine::SceneObject& row, const char* child, engine::Component& panel, const char* method, const std::string& field,
          bool shown) {
    engine::SceneObject* o = row.find(child);
    if (!o) return;
    // Set before the button lookup, so the child is shown or hidden even if it has no Button.
    o->setActive(shown);
    if (auto* button = o->getComponent<engine::Button>())
        button->onClick = {engine::Handler{&panel.sceneObject(), &panel, method, {engine::Value(field)}}};
}

}  // namespace

void SettingsPanel::awake() { buildRows(); }

// Reads the values afresh at each enabling, so a setting changed elsewhere while the panel was
// hidden shows correctly.
void SettingsPanel::onEnable() {
    for (const Row& row : rows_) show(row);
}

void SettingsPanel::update() {
    if (input() && input()->backKeyDown()) Back();
}

// Without its two objects it leaves rows_ empty, and the loops over rows_ then do nothing.
void SettingsPanel::buildRows() {
    if (!rowTemplate || !rows) {
        log().error("SettingsPanel: the panel needs its rows and rowTemplate");
        return;
    }
    auto* templateRect = rowTemplate->getComponent<engine::RectTransform>();
    int index = 0;
    // Taken by reference because rows_ keeps the entry's address; a copy here would leave dangling
    // pointers.
    for (const engine::SettingInfo& info : engine::settingsTable()) {
        engine::SceneObject* row = world().instantiate(*rowTemplate, rowTemplate->position(), rowTemplate->rotation(), rows);
        row->setName(info.field);
        if (auto* rect = row->getComponent<engine::RectTransform>(); rect && templateRect) {
            // With 7 rows per column, index 9 gives column 1 and place 2, an offset of {640, -132}
            // at the default steps. Zero or less puts all rows in one column and avoids dividing
            // by zero.
            int column = rowsPerColumn > 0 ? index / rowsPerColumn : 0;
            int place = rowsPerColumn > 0 ? index % rowsPerColumn : index;
            rect->position = templateRect->position + columnStep * float(column) + rowStep * float(place);
        }
        if (auto* name = part<engine::Label>(*row, "Name")) name->text = info.name;
        bool toggle = info.kind == engine::SettingInfo::Kind::Toggle;
        bind(*row, "Minus", *this, "Decrease", info.field, !toggle);
        bind(*row, "Plus", *this, "Increase", info.field, !toggle);
        bind(*row, "Toggle", *this, "Toggle", info.field, toggle);
        rows_.push_back(Row{&info, part<engine::Label>(*row, "Value")});
        // The copy comes from a hidden template, so it must be switched on itself.
        row->setActive(true);
        ++index;
    }
}

void SettingsPanel::show(const Row& row) {
    if (row.value) row.value->text = engine::settingText(settings(), *row.info);
}

void SettingsPanel::Open() {
    if (returnPanel) returnPanel->setActive(false);
    sceneObject().setActive(true);
}

void SettingsPanel::Back() {
    sceneObject().setActive(false);
    if (returnPanel) returnPanel->setActive(true);
}

void SettingsPanel::Increase(std::string field) { change(field, +1); }
void SettingsPanel::Decrease(std::string field) { change(field, -1); }
// A toggle row has a single button, so both of its states are reached by stepping +1.
void SettingsPanel::Toggle(std::string field) { change(field, +1); }

void SettingsPanel::change(const std::string& field, int direction) {
    const engine::SettingInfo* info = engine::findSetting(field);
    if (!info) {
        log().error("SettingsPanel: there is no setting '" + field + "'");
        return;
    }
    engine::Settings& settings = this->settings();
    // Step first: the save, the log line and the label all use the new value.
    engine::stepSetting(settings, *info, direction);
    engine::saveSetting(settings, *info, store());
    log().info("Settings: " + field + " " + engine::settingText(settings, *info));
    // Rows are matched by address, which relies on findSetting returning the same table entries
    // that buildRows walked.
    for (const Row& row : rows_)
        if (row.info == info) show(row);
}

VORMEL_REGISTER(SettingsPanel) {
    type.field("returnPanel", &SettingsPanel::returnPanel);
    type.field("rows", &SettingsPanel::rows);
    type.field("rowTemplate", &SettingsPanel::rowTemplate);
    type.field("rowsPerColumn", &SettingsPanel::rowsPerColumn);
    type.field("rowStep", &SettingsPanel::rowStep);
    type.field("columnStep", &SettingsPanel::columnStep);
    // bind names Increase, Decrease and Toggle as strings, so a rename must be made in both
    // places.
    type.method("Open", &SettingsPanel::Open);
    type.method("Back", &SettingsPanel::Back);
    type.method("Increase", &SettingsPanel::Increase);
    type.method("Decrease", &SettingsPanel::Decrease);
    type.method("Toggle", &SettingsPanel::Toggle);
}
