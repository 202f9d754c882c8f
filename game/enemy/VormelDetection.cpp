#include "game/enemy/VormelDetection.h"

#include <array>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/world.h"

bool VormelDetection::playerDead = false;

void VormelDetection::start() {
    agent = sceneObject().getComponent<engine::NavMeshAgent>();
    anim = sceneObject().getComponent<engine::Animator>();
}

void VormelDetection::update() { _360Ray(); }

namespace {

// The fan's angles in the order they are cast, and the turns about the vertical they make.
constexpr float kAngles[] = {20, 40, 60, 80, 100, 120, 140, 160, 180, -20, -40, -60, -80, -100, -120, -140, -160, -180};
constexpr size_t kRays = sizeof(kAngles) / sizeof(kAngles[0]);

engine::Quat turnOf(float degrees) { return engine::angleAxis(degrees, engine::Vec3(0, 1, 0)); }

const engine::Quat& fanTurn(size_t i) {
    static const auto turns = [] {
        std::array<engine::Quat, kRays> t;
        for (size_t k = 0; k < kRays; ++k) t[k] = turnOf(kAngles[k]);
        return t;
    }();
    return turns[i];
}

}  // namespace

void VormelDetection::_360Ray() {
    // 18 rays 20 degrees apart, none straight ahead; straight behind is cast twice. They
    // share the origin and the facing, read once for the fan and again only if the eyes
    // turn between two rays (an attack turns Vormel to the player).
    if (!rayDrawPos) return;
    uint64_t seen = ~0ull;
    engine::Vec3 origin, forward;
    for (size_t i = 0; i < kRays; ++i) {
        if (uint64_t v = rayDrawPos->poseVersion(); v != seen) {
            seen = v;
            origin = rayDrawPos->position();
            forward = rayDrawPos->forward();
        }
        castSightRay(origin, fanTurn(i) * forward);
    }
}

void VormelDetection::rayCaster(float rayAngle) {
    if (!rayDrawPos) return;
    castSightRay(rayDrawPos->position(), turnOf(rayAngle) * rayDrawPos->forward());
}

void VormelDetection::castSightRay(const engine::Vec3& origin, const engine::Vec3& direction) {
    engine::Physics* physics = this->physics();
    engine::RayQuery query;
    query.origin = origin;
    query.direction = direction;
    query.maxDistance = rayDistance;
    bool met = physics && physics->raycast(query, hit);
    if (!met) hit = {};
    if (met && hit.object->compareTag("Player")) {
        if (source && !source->isPlaying()) source->PlayOneShot(vormelLough);
        // The physics reports a hit distance with a few units of float rounding (a face at
        // exactly 1.5 m comes back as 1.5000002 m); a hundredth of a millimetre absorbs that.
        constexpr float kDistanceRounding = 1e-5f;
        if (hit.distance <= kAttackDistance + kDistanceRounding) {
            AttackVormel();
            if (!playerDeath) {
                invoke("PlayerDeath", 1);
                playerDeath = true;
            }
        }
        if (player) VormelAlertPosition(player->position());
    }
    if (physics) physics->drawRay(origin, direction * rayDistance, engine::Color(0, 1, 0, 1));
}

void VormelDetection::AttackVormel() {
    if (controll) controll->setActive(false);
    if (agent) agent->setStopped(true);
    if (player) {
        sceneObject().lookAt(player->position());
        player->lookAt(sceneObject().position());
    }
    if (anim) anim->SetBool("attack", true);
}

void VormelDetection::PlayerDeath() {
    if (mainCam) mainCam->setActive(false);
    if (player) player->setActive(false);
    if (ragdollTemplate && player) {
        engine::SceneObject* body = world().instantiate(*ragdollTemplate, player->position(), player->rotation());
        // The template may be kept hidden in the scene; the body itself is seen.
        body->setActive(true);
    }
    if (bloodScreen) bloodScreen->setActive(true);
    playerDead = true;
    if (source) source->PlayOneShot(hardLoughing);
}

void VormelDetection::VormelAlertPosition(engine::Vec3 pos) {
    if (agent) agent->setDestination(pos);
}

void VormelDetection::TriggerEnter(engine::Collider*) { log().info("Collision With Door"); }

VORMEL_REGISTER(VormelDetection) {
    type.staticField("playerDead", &VormelDetection::playerDead);
    type.field("bloodScreen", &VormelDetection::bloodScreen);
    type.field("ragdollTemplate", &VormelDetection::ragdollTemplate);
    type.field("mainCam", &VormelDetection::mainCam);
    type.field("controll", &VormelDetection::controll);
    type.field("vormelLough", &VormelDetection::vormelLough);
    type.field("hardLoughing", &VormelDetection::hardLoughing);
    type.field("source", &VormelDetection::source);
    type.field("rayDrawPos", &VormelDetection::rayDrawPos);
    type.field("player", &VormelDetection::player);
    type.field("rayDistance", &VormelDetection::rayDistance);
    type.state("playerDeath", &VormelDetection::playerDeath);
    type.method("_360Ray", &VormelDetection::_360Ray);
    type.method("rayCaster", &VormelDetection::rayCaster);
    type.method("AttackVormel", &VormelDetection::AttackVormel);
    type.method("PlayerDeath", &VormelDetection::PlayerDeath);
    type.method("VormelAlertPosition", &VormelDetection::VormelAlertPosition);
    type.method("TriggerEnter", &VormelDetection::TriggerEnter);
}
