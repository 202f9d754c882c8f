// Scenario steps and expectations of where objects stand and how they move: placing an object
// (position, rotation, a rigid body's velocity; an agent goes there on the navigation mesh);
// an object's rotation and a rigid body's velocity.
#include <glm/geometric.hpp>

#include "engine/navigation.h"
#include "engine/physics.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

std::string place(ScenarioRun& run, const json& s) {
    std::string error;
    engine::SceneObject* o = run.object(s["place"], error);
    if (!o) return error;
    // The table lists all three keys as optional, so kindOf lets a bare "place" through; the rule
    // that at least one is given is kept here.
    if (!s.contains("position") && !s.contains("rotation") && !s.contains("velocity"))
        return "expected \"position\", \"rotation\" or \"velocity\"";
    engine::Vec3 position, rotation, velocity;
    // The values given are all read before the object is touched, so a malformed velocity does not
    // leave it already moved.
    if (s.contains("position") && !vec3Of(s["position"], position)) return "expected \"position\": [x, y, z] (metres)";
    if (s.contains("rotation") && !vec3Of(s["rotation"], rotation)) return "expected \"rotation\": [pitch, yaw, roll] (degrees)";
    if (s.contains("velocity") && !vec3Of(s["velocity"], velocity)) return "expected \"velocity\": [x, y, z] (m/s)";
    engine::Rigidbody* body = o->getComponent<engine::Rigidbody>();
    // A missing body matters only when a velocity is given; the use of body further down relies on
    // this test.
    if (s.contains("velocity") && !body) return refText(s["place"]) + " has no rigid body";
    if (s.contains("position")) {
        // An agent on the navigation mesh is moved by its crowd: it goes there on the mesh.
        auto* agent = o->getComponent<engine::NavMeshAgent>();
        // An agent that is disabled or inactive is placed like any other object.
        if (agent && agent->isActiveAndEnabled()) {
            // When the warp fails the step ends here, before the rotation and the velocity are
            // set.
            if (!agent->warp(position)) return refText(s["place"]) + ": no navigation mesh near " + showVec3(position);
        } else {
            o->setPosition(position);
        }
    }
    if (s.contains("rotation")) o->setRotation(engine::euler(rotation));
    if (s.contains("velocity")) {
        if (body->isKinematic) return refText(s["place"]) + ": a kinematic body has no velocity of its own";
        body->setVelocity(velocity);
    }
    return "";
}

}  // namespace

void addPlacementScenarioSteps() {
    // "rotation" and "velocity" are also names of expectations below. Steps and expectations have
    // separate tables, so these two registrations do not make kindOf see a second kind inside a
    // "place" step.
    ScenarioRunner::addStep("place", {{}, {"position", "rotation", "velocity"}, place});

    ScenarioRunner::addExpectation("rotation", {{"is"}, {"within"}, [](ScenarioRun& run, const json& e) -> std::string {
                                                    std::string error;
                                                    engine::SceneObject* o = run.object(e["rotation"], error);
                                                    if (!o) return error;
                                                    engine::Vec3 want;
                                                    if (!vec3Of(e["is"], want))
                                                        return "expected \"is\": [pitch, yaw, roll] (degrees)";
                                                    double within;
                                                    if (!readNumber(e, "within", 0.1, within, error)) return error;
                                                    // The two orientations are compared by the one angle
                                                    // between them, not number by number, as the same
                                                    // orientation can be written with different angles:
                                                    // a yaw of -90 and one of 270, for example.
                                                    float off = engine::angleBetween(o->rotation(), engine::euler(want));
                                                    // The limit itself still passes. With the default of
                                                    // 0.1, an angle of 0.05 passes and one of 0.3 fails.
                                                    if (off <= within) return "";
                                                    // eulerAngles() may give other numbers than the file
                                                    // uses for a nearby orientation, so the angle that
                                                    // decided is printed as well.
                                                    return refText(e["rotation"]) + ": expected within " + formatNumber(within) +
                                                           " degrees of " + showVec3(want) + ", saw " +
                                                           showVec3(o->eulerAngles()) + " (" + formatNumber(off) +
                                                           " degrees off)";
                                                }});
    ScenarioRunner::addExpectation("velocity", {{"is"}, {"within"}, [](ScenarioRun& run, const json& e) -> std::string {
                                                    std::string error;
                                                    engine::SceneObject* o = run.object(e["velocity"], error);
                                                    if (!o) return error;
                                                    auto* body = o->getComponent<engine::Rigidbody>();
                                                    if (!body) return refText(e["velocity"]) + " has no rigid body";
                                                    engine::Vec3 want;
                                                    if (!vec3Of(e["is"], want)) return "expected \"is\": [x, y, z] (m/s)";
                                                    double within;
                                                    if (!readNumber(e, "within", 0.01, within, error)) return error;
                                                    engine::Vec3 v = body->velocity();
                                                    // The limit is on the length of the difference, not
                                                    // on each axis: with [0, 0, 5] wanted and [0.03,
                                                    // 0.04, 5] seen the distance is 0.05, which fails
                                                    // the default of 0.01 and passes a "within" of 0.1.
                                                    // A NaN in the velocity makes the comparison false,
                                                    // so it fails too.
                                                    if (glm::distance(v, want) <= within) return "";
                                                    return refText(e["velocity"]) + ": expected a velocity within " +
                                                           formatNumber(within) + " m/s of " + showVec3(want) + ", saw " +
                                                           showVec3(v);
                                                }});
}

}  // namespace runtime
