// A hiding place: a trigger volume that offers the hide button while the player stands in
// it. Pressing the button arms the place; the next stay report of the player then switches
// the whole player character and the stick off and the hiding place's camera and the leave
// button on. The leave button brings the player back.
//
// States (hideMe, Player, hideCam, hideBtn, showBtn, joyStick):
//   Away    false on off off off on    -- stay of "Player" --> Offered
//   Offered false on off on  off on    -- any collider leaves --> Away; buttonDown --> Pressed
//   Pressed true  on off on  off on    -- stay of "Player" --> Hidden; any leaves --> Armed
//   Armed   true  on off off off on    -- stay of "Player" --> Hidden
//   Hidden  true  off on off on  off   -- btn_Show --> Away (Offered at the next stay)
// buttonDown in any state sets hideMe; only btn_Show clears it. A hidden player has no
// collider in the world, so no exit is reported for it.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

class HideMe : public engine::Component {
public:
    engine::SceneObject* Player = nullptr;
    engine::SceneObject* hideCam = nullptr;
    engine::SceneObject* hideBtn = nullptr;
    engine::SceneObject* showBtn = nullptr;
    engine::SceneObject* joyStick = nullptr;

    // The hide button has been pressed; only the leave button clears it.
    bool hideMe = false;

    // The presence of a collider with this tag inside the trigger.
    void Enter(std::string tag);
    // Handler of the hide button.
    void buttonDown();
    // Handler of the leave button.
    void btn_Show();

    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};
