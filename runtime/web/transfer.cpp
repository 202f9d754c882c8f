// The web services' shared part (see the header).
#include "runtime/web/transfer.h"

#include <algorithm>
#include <cctype>

#include "runtime/images/image_codec.h"

namespace runtime {

std::string capText(size_t cap) { return "the body is larger than " + std::to_string(cap) + " bytes"; }

// The checks run in order: a transport error wins, then the size cap, then the status. In the
// first two cases status and body stay as they were, so nothing of a refused body is copied. A
// body of exactly `cap` bytes passes.
void answerServed(Transfer& transfer, const ServedResponse& served) {
    if (!served.error.empty()) {
        transfer.error = served.error;
    } else if (served.body.size() > transfer.cap) {
        transfer.error = capText(transfer.cap);
    } else {
        transfer.status = served.status;
        transfer.body = served.body;
        // A 404 keeps its body and status and also gets the error "HTTP/1.1 404", which makes
        // decodePicture leave it alone.
        if (served.status >= 400) transfer.error = "HTTP/1.1 " + std::to_string(served.status);
    }
}

bool hasScheme(const std::string& url, const std::string& scheme) {
    // The size test comes first because std::equal would otherwise read past the end of a shorter
    // url. The casts are needed since tolower is undefined for negative char values.
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void decodePicture(Transfer& transfer) {
    if (!transfer.error.empty() || transfer.kind != engine::DownloadKind::Image) return;
    engine::Texture picture;
    std::string why;
    if (decodeImage(reinterpret_cast<const uint8_t*>(transfer.body.data()), transfer.body.size(), picture, why))
        transfer.texture = std::make_shared<const engine::Texture>(std::move(picture));
    else
        transfer.error = why;
    transfer.body.clear();
}

void HandBack::deliver(std::vector<Transfer*> finished) {
    if (finished.empty()) return;
    // Records hold weak pointers, so they never keep a picture alive; dead ones are dropped here
    // before new ones are added.
    std::erase_if(downloaded_, [](const Downloaded& d) { return d.picture.expired(); });  // no one holds them
    for (Transfer* t : finished) {
        engine::DownloadResult& r = *t->result;
        r.error = std::move(t->error);
        r.status = t->status;
        if (t->kind == engine::DownloadKind::Text) r.text = std::move(t->body);
        r.texture = std::move(t->texture);
        if (r.texture) downloaded_.push_back({r.texture, r.url});
        // Set last, once the other fields are filled.
        r.done = true;
    }
}

std::string HandBack::downloadedFrom(const engine::Texture* picture) const {
    for (const Downloaded& d : downloaded_)
        if (auto held = d.picture.lock(); held && held.get() == picture) return d.address;
    return "";
}

}  // namespace runtime
