/*
 * Fetches a key and value list and copies its rating switch into the persistent store.
 */
#include "monetization/Rating.h"

#include "engine/application.h"
#include "engine/reflect.h"
#include "engine/store.h"

void Rating::start() {
    if (serverUrl.empty()) serverUrl = app().deploymentSetting("rating.listUrl");
    startSequence(startRatting(serverUrl));
}

engine::Sequence Rating::startRatting(std::string url) {
    bool fetched = false;
    co_await Utility::fetchList(context(), url, &ratingDictionary, &fetched);
    // A failed request ends here; a list that cannot be parsed goes on as an empty dictionary,
    // from which storeInOrder writes nothing.
    if (!fetched) co_return;
    Utility::storeInOrder(store(), ratingDictionary, {"CanRate"});
}

VORMEL_REGISTER(Rating) {
    type.field("serverUrl", &Rating::serverUrl);
    type.method("startRatting", &Rating::startRatting);
}
