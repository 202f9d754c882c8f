// Sits on a loading panel of the menu scene that starts hidden: when the panel is first
// shown, the component starts and asks for the gameplay scene "GamePlay".
#pragma once

#include "engine/component.h"

class pleaseWait : public engine::Component {
public:
    void start() override;
};
