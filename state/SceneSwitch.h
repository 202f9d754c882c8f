// Switches to the scene at build index 1, `time` seconds after it starts.
#pragma once

#include "engine/component.h"

class SceneSwitch : public engine::Component {
public:
    int time = 0;  // seconds

    void start() override;
    void Switch();
};
