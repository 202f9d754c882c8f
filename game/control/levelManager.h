// Shows the chosen character item when a gameplay scene starts. An item index without an
// entry in `Players` shows no character.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

class levelManager : public engine::Component {
public:
    std::vector<engine::SceneObject*> Players;  // entry i belongs to item i
    int selectedPlayer = 0;

    void start() override;
};
