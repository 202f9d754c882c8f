// A second receiver of the event network's texts, on the receiving object: it keeps the
// whole text under the store key "a", and stops game time and sound while the network's
// ad is up (display and video-began events) until it goes (hide and video-stopped), when
// they are as they were before the ad (a game paused or ended under it stays so). A
// reward event's amount is read but pays nothing here.
#pragma once

#include <string>

#include "engine/ads.h"
#include "engine/component.h"
#include "monetization/AdCover.h"

class EventNetworkListener : public engine::Component, public engine::EventNetworkReceiver {
public:
    void onNetworkEventReceived(std::string ev) override;

private:
    AdCover cover_;  // stopped while the network's ad is up
};
