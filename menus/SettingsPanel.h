// The settings panel: one row per setting of the settings table (its name, its value as
// text, and - / + or a toggle), built from a row template when the panel is first shown.
// Each change is brought into the setting's range, shown at once, written to the store
// and committed. It shows over another panel (the main menu, the pause panel): opening
// hides that panel, Back (or the back key) hides the settings and shows it again, and
// nothing else of that screen changes.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/ui.h"

class SettingsPanel : public engine::Component {
public:
    engine::SceneObject* returnPanel = nullptr;  // hidden while the settings show
    engine::SceneObject* rows = nullptr;         // the rows are made under it
    // A hidden row copied once per setting, with the children "Name" and "Value" (labels)
    // and "Minus", "Plus" and "Toggle" (buttons; the Value label lies over the toggle).
    engine::SceneObject* rowTemplate = nullptr;
    int rowsPerColumn = 7;
    engine::Vec2 rowStep{0, -66};     // canvas units from one row to the next
    engine::Vec2 columnStep{640, 0};  // canvas units from one column to the next

    void awake() override;
    void onEnable() override;
    void update() override;

    void Open();
    void Back();
    void Increase(std::string field);
    void Decrease(std::string field);
    void Toggle(std::string field);

private:
    struct Row {
        const engine::SettingInfo* info;
        engine::Label* value;
    };
    void buildRows();
    void change(const std::string& field, int direction);
    void show(const Row& row);

    std::vector<Row> rows_;
};
