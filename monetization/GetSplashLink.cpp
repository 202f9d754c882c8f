/*
 * Downloads the promotion list in a sequence begun at start, parses it into a dictionary and
 * copies the known keys into the store. The key order matters, because storing stops at the first
 * key that is missing.
 */
#include "monetization/GetSplashLink.h"

#include <vector>

#include "engine/application.h"
#include "engine/reflect.h"
#include "engine/store.h"

std::string GetSplashLink::mainServerUrl;

namespace {
// The stored keys in their storing order.
const std::vector<std::string>& promotionKeys() {
    // Built once, on first use: the switch, then Game1Url, Image1Url and so on to Image7Url, 15
    // keys in all.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k{"CanshowCustomPopup"};
        for (int i = 1; i <= 7; ++i) {
            k.push_back("Game" + std::to_string(i) + "Url");
            k.push_back("Image" + std::to_string(i) + "Url");
        }
        return k;
    }();
    return keys;
}
}  // namespace

void GetSplashLink::start() {
    if (mainServerUrl.empty()) mainServerUrl = app().deploymentSetting("promotion.listUrl");
    startSequence(GetUrl(mainServerUrl));
}

engine::Sequence GetSplashLink::GetUrl(std::string url) {
    engine::WebRequest www = Utility::webRequest(context(), url, engine::DownloadKind::Text);
    co_await www.send();
    if (!www.error().empty()) co_return;
    // A failed parse becomes an empty dictionary, in which even the first key is missing, so
    // nothing is stored.
    ratingDictionary = manipulateXMLString(www.text()).value_or(Utility::Dictionary{});
    Utility::storeInOrder(store(), ratingDictionary, promotionKeys());
}

VORMEL_REGISTER(GetSplashLink) {
    type.staticField("mainServerUrl", &GetSplashLink::mainServerUrl);
    type.method("GetUrl", &GetSplashLink::GetUrl);
}
