/*
 * Registers the names by which scene text and delayed calls reach Probe.
 */
#include "tests/engine/probe.h"

#include "engine/reflect.h"

VORMEL_REGISTER(Probe) {
    type.field("label", &Probe::label);
    type.field("logUpdates", &Probe::logUpdates);
    type.method("Ping", &Probe::Ping);
    type.method("Pong", &Probe::Pong);
}
