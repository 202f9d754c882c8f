// Shows the incentive rating panel when it starts if the stored promotion switch
// "CanshowCustomPopup" is exactly "YES"; otherwise leaves the panel as the scene set it.
#pragma once

#include "engine/component.h"

namespace engine {
class SceneObject;
}

class CheckRating : public engine::Component {
public:
    engine::SceneObject* incentiveRating = nullptr;  // the incentive rating panel

    void start() override;
};
