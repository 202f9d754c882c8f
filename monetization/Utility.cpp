/*
 * Static steps that need no object: reading a touch, parsing a downloaded list, storing its values
 * in order and fetching an icon. Nothing is kept between calls, and apart from the touch reading
 * each step works on what the caller passes in.
 */
#include "monetization/Utility.h"

#include "engine/application.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/store.h"
#include "engine/ui.h"

engine::Vec3 Utility::touchPosition() {
    if (!engine::Context::hasCurrent()) return {0, 0, 0};
    engine::Input* input = engine::Context::current().input;
    if (!input || input->touchCount() == 0) return {0, 0, 0};
    engine::Vec2 p = input->touch(0).position;
    return {p.x, p.y, 0};
}

std::optional<Utility::Dictionary> Utility::manipulateXMLString(const std::string& xmlFile) {
    return PromotionList::parse(xmlFile);
}

std::string Utility::appId(engine::Context& context) {
    return context.app.deploymentSetting("links.appDetails") + context.app.identifier();
}

engine::WebRequest Utility::webRequest(engine::Context& context, const std::string& url, engine::DownloadKind kind) {
    return engine::WebRequest(context.web, url, kind);
}

bool Utility::storeInOrder(engine::PersistentStore& store, const Dictionary& dictionary,
                           const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        auto it = dictionary.find(key);
        // Keys before the missing one are already written by now, so false can leave a partial
        // set: for a, b, c with b missing, only a is stored.
        if (it == dictionary.end()) return false;
        store.setString(key, it->second);
    }
    return true;
}

engine::Sequence Utility::downloadIcon(engine::Context& context, engine::Image* render, std::string url) {
    engine::WebRequest www = webRequest(context, url, engine::DownloadKind::Image);
    co_await www.send();
    std::shared_ptr<const engine::Texture> picture = www.texture();
    // The image is used after the wait, so the object behind render must still exist when the
    // download ends.
    if (render && picture) render->overrideTexture = std::move(picture);
}
