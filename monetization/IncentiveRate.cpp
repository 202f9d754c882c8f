/*
 * Opens the store page, records the rating and then adds the bonus to the stored count, so 500
 * becomes 1500 and a missing count becomes 1000.
 */
#include "monetization/IncentiveRate.h"

#include "engine/application.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/store.h"

void IncentiveRate::Clicked() {
    app().openURL(app().deploymentSetting("links.incentiveStorePage"));
    store().setInt("AlreadyRated", 1);
    store().save();
    store().setInt("coincollected", store().getInt("coincollected", 0) + 1000);
    store().save();
    sceneObject().setActive(false);
}

VORMEL_REGISTER(IncentiveRate) { type.method("Clicked", &IncentiveRate::Clicked); }
