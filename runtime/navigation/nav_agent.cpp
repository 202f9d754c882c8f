// The navigation agent component and its registration. It joins the context's navigation
// as it becomes live and leaves it as it stops; without navigation it stays where it is.
#include <limits>

#include "engine/navigation.h"
#include "engine/reflect.h"
#include "runtime/navigation/navigation_backend.h"

namespace engine {

using runtime::NavigationBackend;

bool NavMeshAgent::setDestination(const Vec3& target) {
    Navigation* n = navigation();
    return n && isActiveAndEnabled() && NavigationBackend::of(*n).agentSetDestination(*this, target);
}

void NavMeshAgent::setStopped(bool stopped) {
    state_.stopped = stopped;
    if (Navigation* n = navigation()) NavigationBackend::of(*n).agentSetStopped(*this, stopped);
}

bool NavMeshAgent::warp(const Vec3& position) {
    Navigation* n = navigation();
    return n && NavigationBackend::of(*n).agentWarp(*this, position);
}

void NavMeshAgent::onEnable() {
    if (Navigation* n = navigation()) NavigationBackend::of(*n).agentEnabled(*this);
}

void NavMeshAgent::onDisable() {
    if (Navigation* n = navigation()) NavigationBackend::of(*n).agentDisabled(*this);
}

}  // namespace engine

using engine::NavMeshAgent;

VORMEL_REGISTER_AS(engine::NavMeshAgent, NavMeshAgent) {
    type.field("speed", &NavMeshAgent::speed);
    type.field("angularSpeed", &NavMeshAgent::angularSpeed);
    type.field("acceleration", &NavMeshAgent::acceleration);
    type.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    type.field("radius", &NavMeshAgent::radius);
    type.field("height", &NavMeshAgent::height);
    type.field("baseOffset", &NavMeshAgent::baseOffset);
}
