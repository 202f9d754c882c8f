/*
 * Runs one download as a sequence from start, parses the text with Utility's reader and passes
 * "CanRate" on to the store.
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
    engine::WebRequest www = Utility::webRequest(context(), url, engine::DownloadKind::Text);
    co_await www.send();
    if (!www.error().empty()) co_return;
    // A list that fails to parse empties the dictionary, while a failed download has already
    // returned and leaves it untouched.
    ratingDictionary = manipulateXMLString(www.text()).value_or(Utility::Dictionary{});
    Utility::storeInOrder(store(), ratingDictionary, {"CanRate"});
}

VORMEL_REGISTER(Rating) {
    type.field("serverUrl", &Rating::serverUrl);
    type.method("startRatting", &Rating::startRatting);
}
