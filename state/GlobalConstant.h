// Two flags shared between scenes for the whole run of the application. The component
// itself does nothing; only its statics matter.
#pragma once

#include "engine/component.h"

class GlobalConstant : public engine::Component {
public:
    // The video store's cancel button returns to the gun-store panel instead of the
    // store's main panel. The video store clears it; nothing in this game sets it.
    static bool isGunStor;
    // The video-store watch slot (0 to 4) that the rewarded video now running pays.
    static int watchVideo;
};
