/*
 * Helpers shared by the promotion and rating components, without state of their own. A list is
 * fetched as text, parsed into a dictionary and copied to the store key by key; an icon's address
 * is checked, downloaded as an image and put on the image component. The sequences take their
 * address by value, so the text survives each suspension, but the context and the pointers they
 * are given must stay valid until they end.
 */
#include "monetization/Utility.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/ui.h"

// Reads the first touch only. No touch gives (0, 0, 0), which a caller cannot tell from a touch at
// the origin.
engine::Vec3 Utility::touchPosition(engine::Context& context) {
    engine::Input* input = context.input;
    if (!input || input->touchCount() == 0) return {0, 0, 0};
    engine::Vec2 p = input->touch(0).position;
    return {p.x, p.y, 0};
}

std::optional<Utility::Dictionary> Utility::manipulateXMLString(const std::string& xmlFile) {
    return PromotionList::parse(xmlFile);
}

std::string Utility::appId(engine::Context& context) {
    // The two parts are joined without a separator, so the setting must include everything that
    // comes before the identifier. ChangeIcon compares the result with stored links as exact text.
    return context.app.deploymentSetting("links.appDetails") + context.app.identifier();
}

engine::WebRequest Utility::webRequest(engine::Context& context, const std::string& url, engine::DownloadKind kind) {
    return engine::WebRequest(context.web, url, kind);
}

// `fetched` speaks of the transfer only: text that cannot be parsed gives true and an empty list.
// After a failed transfer, `list` keeps what it had.
engine::Sequence Utility::fetchList(engine::Context& context, std::string url, Dictionary* list, bool* fetched) {
    engine::WebRequest www = webRequest(context, url, engine::DownloadKind::Text);
    co_await www.send();
    *fetched = www.error().empty();
    if (*fetched) *list = manipulateXMLString(www.text()).value_or(Dictionary{});
}

// Stops at the first missing key, and what was written before it stays: for keys A, B, C with B
// missing, A is stored, C is not, and the result is false.
bool Utility::storeInOrder(engine::PersistentStore& store, const Dictionary& dictionary, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        auto it = dictionary.find(key);
        if (it == dictionary.end()) return false;
        store.setString(key, it->second);
    }
    return true;
}

namespace {
bool hasScheme(const std::string& address, const std::string& scheme) {
    if (address.size() < scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), address.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}
}  // namespace

// An empty result means accepted; otherwise it is the reason for the log. A file: picture is
// refused even for a bundled list.
std::string Utility::iconAddressRefusal(const std::string& list, const std::string& icon) {
    if (hasScheme(icon, "http://") || hasScheme(icon, "https://")) return "";
    bool bundled = hasScheme(list, "content:") || hasScheme(list, "file:");  // read from the game's own files
    if (bundled && hasScheme(icon, "content:")) return "";
    return bundled ? "only http, https and content: pictures are downloaded"
                   : "a downloaded list names only http and https pictures";
}

std::string Utility::shownAddress(const std::string& address) {
    // The limit counts characters read, so escapes can make the output longer. An address of 130
    // characters shows its first 120 and then "... (130 characters)".
    constexpr size_t kShown = 120;
    std::string out;
    for (size_t i = 0; i < address.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(address[i]);
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, the x, two hex digits and the closing zero; a line feed
            // becomes \x0a and cannot break the log line.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > kShown) out += "... (" + std::to_string(address.size()) + " characters)";
    return out;
}

// The address check is given "content:" as its list, so bundled pictures pass here as well as web
// ones. On a refusal or a failed download the current picture stays.
engine::Sequence Utility::downloadIcon(engine::Context& context, engine::Image* render, std::string url) {
    if (url.empty()) co_return;  // no list has named a picture yet
    // Every stored address came through a list (GetSplashLink refuses the rest); this stops
    // a file: address however it got into the store.
    if (std::string why = iconAddressRefusal("content:", url); !why.empty()) {
        context.log.warning("promotion icon " + shownAddress(url) + ": refused (" + why + "); the icon keeps its picture");
        co_return;
    }
    engine::WebRequest www = webRequest(context, url, engine::DownloadKind::Image);
    co_await www.send();
    std::shared_ptr<const engine::Texture> picture = www.texture();
    if (!picture) {
        context.log.warning("promotion icon " + shownAddress(url) + ": " + www.error() + "; the icon keeps its picture");
        co_return;
    }
    // `render` is first used after the download, so the image must still exist by then; with null
    // the picture is dropped.
    if (render) render->overrideTexture = std::move(picture);
}
