// The navigation's runtime side: what the agent component (nav_agent.cpp) calls as it
// becomes live, stops, is sent somewhere, halted or moved at once. The game sees
// engine/navigation.h; the one implementation, DetourNavigation, derives from this, and the
// agent reaches it with `NavigationBackend::of(*navigation())`. The navigation keeps the
// agent's path state on the agent, through NavigationAccess.
// Depends on: the engine's navigation API.
#pragma once

#include "engine/navigation.h"

namespace runtime {

// The navigation's one way into an agent's private state: its handle on the agent, the
// destination, the path's state and the velocity the agent reports.
struct NavigationAccess {
    using AgentState = engine::NavMeshAgent::State;
    static AgentState& state(engine::NavMeshAgent& a) { return a.state_; }
};

class NavigationBackend : public engine::Navigation {
public:
    // The navigation of a running game is always a NavigationBackend: for the runtime's
    // code that is handed the game's side of it.
    static NavigationBackend& of(engine::Navigation& navigation) { return static_cast<NavigationBackend&>(navigation); }

    virtual void agentEnabled(engine::NavMeshAgent& a) = 0;
    virtual void agentDisabled(engine::NavMeshAgent& a) = 0;
    virtual bool agentSetDestination(engine::NavMeshAgent& a, const engine::Vec3& target) = 0;
    virtual void agentSetStopped(engine::NavMeshAgent& a, bool stopped) = 0;
    virtual bool agentWarp(engine::NavMeshAgent& a, const engine::Vec3& position) = 0;
};

}  // namespace runtime
