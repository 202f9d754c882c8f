/*
 * Reacts to collisions with objects tagged "Player"; others are ignored. The spark is a separate
 * object with its own timer, so it outlasts this one: after a single touch the object goes at 3 s,
 * the spark at 5 s.
 */
#include "game/enemy/collisionWithEnemyDetection.h"

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/world.h"

void collisionWithEnemyDetection::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.object || !collision.object->compareTag("Player")) return;
    engine::SceneObject& self = sceneObject();
    if (Spark) {
        engine::SceneObject* spark = world().instantiate(*Spark, self.position(), self.rotation());
        spark->setActive(true);
        world().destroy(spark, kSparkLifetime);
    }
    // The removal counts from the first touch; later touches only add sparks.
    if (!leaving_) world().destroy(&self, kSelfLifetime);
    leaving_ = true;
}

VORMEL_REGISTER(collisionWithEnemyDetection) { type.field("Spark", &collisionWithEnemyDetection::Spark); }
