// The engine context: the engine's services of one running game. Each subsystem adds its
// service here; components reach each one through their accessor (engine/component.h).
#pragma once

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "engine/store.h"
#include "engine/time.h"

namespace engine {

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Log log;
    Time time;
    Random random;
    Application app{log};
    Settings settings;  // the player's settings, loaded from the store at start
    Audio* audio = &defaultAudio_;
    PersistentStore* store = nullptr;  // set by the runtime before any scene loads
    World* world = nullptr;
    Physics* physics = nullptr;          // set by the runtime's physics world
    Navigation* navigation = nullptr;    // set by the runtime's navigation
    Animation* animation = nullptr;      // set by the runtime's animation system
    AudioDevice* audioDevice = nullptr;  // set by the runtime's audio output
    Input* input = nullptr;              // the back key and the pointers; set by the host
    UI* ui = nullptr;                    // layout and hit tests of the canvases; set by the host
    Web* web = nullptr;                  // downloads (engine/web.h); set by the host
    Ads* ads = nullptr;                  // the ad networks (engine/ads.h); set by the host

    // The context of the running game. In the game's code only the plain state classes
    // made on first use (state/Preferences and state/Data1, the progress and records any
    // component or static may read) reach it this way; static code a component calls
    // (the ad chain, the reward step, helpers) takes the calling component's context()
    // instead. The host makes its context current.
    static Context& current();
    static bool hasCurrent();
    void makeCurrent();

private:
    Audio defaultAudio_;
};

}  // namespace engine
