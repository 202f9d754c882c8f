// Vormel's sight. The fan of sight rays, the attack and the player's death come with the
// enemy; for now the class holds the death flag that the day counter watches.
#pragma once

#include "engine/component.h"

class VormelDetection : public engine::Component {
public:
    // The player has been killed and the death is not yet handled. Set by the death,
    // read and cleared by the day counter; cleared too when a gameplay scene starts.
    static bool playerDead;
};
