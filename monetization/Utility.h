// Helpers of the promotion and rating components: the first touch's screen position, and
// the parser of the downloaded key and value lists (the promotion list, the rating list).
//
// The list parser is PromotionList's (monetization/PromotionList.h).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/sequence.h"
#include "engine/web.h"
#include "monetization/PromotionList.h"

namespace engine {
class Context;
class Image;
class PersistentStore;
}  // namespace engine

class Utility {
public:
    using Dictionary = PromotionList::Dictionary;

    // The screen position of the first touch on `context`'s input (pixels from the
    // bottom-left corner), depth 0; (0, 0, 0) when nothing touches the screen.
    static engine::Vec3 touchPosition(engine::Context& context);

    // The list's keys to their values; empty when the list cannot be paired.
    static std::optional<Dictionary> manipulateXMLString(const std::string& xmlFile);

    // ---- shared steps of the promotion and rating components
    // This game's own store link, as AdsIds.appId is built: the store's app-details
    // address (deployment setting "links.appDetails") followed by the application id.
    static std::string appId(engine::Context& context);
    // A request on the context's web service (one that fails at once without a service).
    static engine::WebRequest webRequest(engine::Context& context, const std::string& url, engine::DownloadKind kind);
    // Downloads the key and value list at `url` and pairs it into `*list` (an empty
    // dictionary when it cannot be paired); `*fetched` says whether the download worked.
    // A failed download leaves `*list` as it was. Both stay the caller's while it waits.
    static engine::Sequence fetchList(engine::Context& context, std::string url, Dictionary* list, bool* fetched);
    // Stores `keys` in order as texts with the dictionary's values, stopping at the first
    // key the dictionary lacks; true when every key was stored.
    static bool storeInOrder(engine::PersistentStore& store, const Dictionary& dictionary, const std::vector<std::string>& keys);
    // The icon image step of the promotion icons: downloads `url` as a picture and shows it
    // on `render` (the whole picture, centred); a failed download, a refused address or
    // bytes that are no picture leave the picture the image shows (its placeholder, or the
    // icon before), with one warning naming the address. An empty address downloads nothing.
    static engine::Sequence downloadIcon(engine::Context& context, engine::Image* render, std::string url);

    // Why the picture address `icon`, named by the list downloaded from `list`, may not be
    // downloaded ("" when it may): a list from the web names web pictures only (http, https);
    // the game's own bundled list (a "content:" address, or the file: address the deployment
    // settings make of it) may also name the game's own files ("content:"). A file: picture
    // or any other scheme never: it could show local files and block on a device.
    static std::string iconAddressRefusal(const std::string& list, const std::string& icon);
    // An address as a log line shows it: control characters escaped (\xNN), cut at 120.
    static std::string shownAddress(const std::string& address);
};
