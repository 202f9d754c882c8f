// An interstitial placement on a panel: whenever the panel is shown it asks the networks
// for an interstitial in the order of its type, stopping at the first that has one.
//
//   MainMenu, first showing of the run   after `delay` s: location "MainMenuStart", event, engine
//   MainMenu, later showings             location "MainMenuEnd", event, banner, engine
//   Selection                            banner
//   Pause                                engine, event, banner
//   GameEnd                              location "GameLoopEnd", then event, banner, engine and
//                                        banner, event, engine in turn (`firstEnd`)
//
// A network with nothing ready is asked to cache, preload or load one and passed over.
// When created, the placement asks the location network to cache every location.
#pragma once

#include "engine/component.h"

class InterstitialPlacement : public engine::Component {
public:
    enum CallType { MainMenu = 0, Selection = 1, Pause = 2, GameEnd = 3 };

    int CallTypeName = MainMenu;  // a CallType
    float delay = 3.0f;           // seconds before the first main-menu interstitial of a run
    static bool firstTimeOnMainMenu;
    static bool firstEnd;

    void awake() override;
    void onEnable() override;
    void MainMenuDelay();

private:
    bool location(const char* name);
    bool event();
    bool banner();
    bool engineAds();
};
