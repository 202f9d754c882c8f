// The engine context: the one place through which components reach the engine's
// services. Each subsystem adds its service here.
#pragma once

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/time.h"

namespace engine {

class World;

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
    Audio* audio = &defaultAudio_;
    PersistentStore* store = nullptr;  // set by the runtime before any scene loads
    World* world = nullptr;

    // The context of the running game, for the few plain (non-component) classes that
    // need the engine, such as the game state created on first use.
    static Context& current();
    static bool hasCurrent();
    void makeCurrent();

private:
    Audio defaultAudio_;
};

}  // namespace engine
