/*
 * Alternates between walking and waiting, judged each frame by the agent's remaining distance.
 * Within the stopping distance stayTime grows until a new waypoint is drawn; on the way it is
 * cleared. Because only the agent is asked, a destination given through VormelAlert is walked to
 * and waited at in the same way.
 */
#include "game/enemy/VormelControl.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/world.h"

void VormelControl::start() {
    agent = sceneObject().getComponent<engine::NavMeshAgent>();
    anim = sceneObject().getComponent<engine::Animator>();
    Shuffle_My_Location();
}

void VormelControl::Shuffle_My_Location() {
    // Lifts a stop set on the agent, which would otherwise keep it from walking to the new point.
    if (agent) agent->setStopped(false);
    if (wayPoints.empty()) {
        // Without waypoints Vormel stands where it is (or where it was last sent).
        if (!warnedEmpty_) log().warning("VormelControl on '" + sceneObject().path() + "' has no waypoints; Vormel stands still");
        warnedEmpty_ = true;
        return;
    }
    // The size is passed as the upper bound, so the indexing below relies on range leaving it out:
    // 4 waypoints give 0 to 3.
    randomIndex = random().range(0, static_cast<int>(wayPoints.size()));
    engine::SceneObject* point = wayPoints[static_cast<size_t>(randomIndex)];
    if (agent && point) agent->setDestination(point->position());
}

void VormelControl::update() {
    if (!agent) return;
    if (agent->remainingDistance() <= agent->stoppingDistance) {
        if (anim) {
            anim->SetBool("idle", true);
            anim->SetBool("isWalking", false);
        }
        stayTime += time().deltaTime();
        // stayTime is not cleared here but once Vormel walks, so drawing the point it already
        // stands at leads to another draw in the next frame.
        if (stayTime >= 5) Shuffle_My_Location();
    } else if (agent->hasPath()) {
        stayTime = 0;
        if (anim) {
            anim->SetBool("isWalking", true);
            anim->SetBool("idle", false);
        }
    }
}

void VormelControl::VormelAlert(engine::Vec3 point) {
    if (agent) agent->setDestination(point);
}

void VormelControl::Restart() { world().loadScene(0); }

VORMEL_REGISTER(VormelControl) {
    type.field("wayPoints", &VormelControl::wayPoints);
    type.state("randomIndex", &VormelControl::randomIndex);
    type.state("stayTime", &VormelControl::stayTime);
    type.method("Shuffle_My_Location", &VormelControl::Shuffle_My_Location);
    type.method("VormelAlert", &VormelControl::VormelAlert);
    type.method("Restart", &VormelControl::Restart);
}
