// The navigation agent component and its registration. It joins the context's navigation
// as it becomes live and leaves it as it stops; without navigation it stays where it is.
#include <limits>

#include "engine/context.h"
#include "engine/navigation.h"
#include "engine/reflect.h"

namespace engine {

Navigation* navigationOf(const Component& c) { return c.context().navigation; }

bool NavMeshAgent::setDestination(const Vec3& target) {
    Navigation* n = navigationOf(*this);
    return n && isActiveAndEnabled() && n->agentSetDestination(*this, target);
}

void NavMeshAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (Navigation* n = navigationOf(*this)) n->agentSetStopped(*this, stopped);
}

bool NavMeshAgent::warp(const Vec3& position) {
    Navigation* n = navigationOf(*this);
    return n && n->agentWarp(*this, position);
}

void NavMeshAgent::onEnable() {
    if (Navigation* n = navigationOf(*this)) n->agentEnabled(*this);
}

void NavMeshAgent::onDisable() {
    if (Navigation* n = navigationOf(*this)) n->agentDisabled(*this);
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
