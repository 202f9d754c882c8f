/*
 * Opens the rating panel from the switch that GetSplashLink stores; the comparison is
 * case-sensitive, so "yes" leaves the panel alone.
 */
#include "monetization/CheckRating.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/store.h"

void CheckRating::start() {
    std::string value = store().getString("CanshowCustomPopup");
    log().info("Value : " + value);
    if (value == "YES" && incentiveRating) incentiveRating->setActive(true);
}

VORMEL_REGISTER(CheckRating) { type.field("incentiveRating", &CheckRating::incentiveRating); }
