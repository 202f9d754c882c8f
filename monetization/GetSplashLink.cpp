/*
 * Fetches the promotion list as a sequence, replaces refused picture addresses with the stored
 * ones, and writes the result to the store in a fixed key order. ratingDictionary carries the
 * entries between these steps.
 */
#include "monetization/GetSplashLink.h"

#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/store.h"

std::string GetSplashLink::mainServerUrl;

namespace {
// The stored keys in their storing order.
const std::vector<std::string>& promotionKeys() {
    // Built on first use: the switch, then Game1Url, Image1Url, Game2Url and so on to Image7Url,
    // 15 keys. The order matters because storing stops at the first missing key.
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
    // An address set beforehand wins over the deployment setting.
    if (mainServerUrl.empty()) mainServerUrl = app().deploymentSetting("promotion.listUrl");
    startSequence(GetUrl(mainServerUrl));
}

// The address is taken by value so the suspended sequence owns its copy.
engine::Sequence GetSplashLink::GetUrl(std::string url) {
    bool fetched = false;
    co_await Utility::fetchList(context(), url, &ratingDictionary, &fetched);
    if (!fetched) co_return;
    // A picture address the list may not name keeps the one stored before (and so the icon
    // keeps its picture).
    for (int i = 1; i <= 7; ++i) {
        auto it = ratingDictionary.find("Image" + std::to_string(i) + "Url");
        if (it == ratingDictionary.end()) continue;
        // An empty reason means the address is accepted; it is judged against the address of the
        // list itself.
        std::string why = Utility::iconAddressRefusal(url, it->second);
        if (why.empty()) continue;
        log().warning("promotion list " + Utility::shownAddress(url) + ": " + it->first + " " +
                      Utility::shownAddress(it->second) + " refused (" + why + "); the icon keeps its picture");
        // Overwritten, not erased: a missing key would stop the storing there and lose the later
        // entries.
        it->second = store().getString(it->first);
    }
    Utility::storeInOrder(store(), ratingDictionary, promotionKeys());
}

VORMEL_REGISTER(GetSplashLink) {
    type.staticField("mainServerUrl", &GetSplashLink::mainServerUrl);
    type.method("GetUrl", &GetSplashLink::GetUrl);
}
