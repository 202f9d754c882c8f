// What both web services share: one transfer's fields, the texts of its errors, the decoding of a
// downloaded picture, and the hand-back of finished transfers to their results in the frame step
// (with the address each handed-back picture came from, kept while the picture lives).
// CurlWeb (the desktop) and FetchWeb (the browser) differ only in how the bytes arrive.
// Depends on engine/web.h and runtime/images.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/web.h"
#include "runtime/web/web_service.h"

namespace runtime {

// One request: what was asked, and what came back (filled by the service's transport).
struct Transfer {
    std::shared_ptr<engine::DownloadResult> result;
    std::string url;
    engine::DownloadKind kind = engine::DownloadKind::Text;
    size_t cap = 0;  // the body's largest size for this kind
    std::string body;
    std::string error;  // empty when the transfer succeeded
    long status = 0;
    std::shared_ptr<const engine::Texture> texture;  // a decoded picture
};

// "the body is larger than N bytes"
std::string capText(size_t cap);
// Fills `transfer` from a canned answer, through the same cap and status texts as a transfer.
void answerServed(Transfer& transfer, const ServedResponse& served);
// Whether `url` starts with `scheme` ("http://"), in any letter case.
bool hasScheme(const std::string& url, const std::string& scheme);
// A successful picture transfer: decodes its body into `texture` (or sets the decoder's error);
// the body is let go either way. Text transfers are left as they are.
void decodePicture(Transfer& transfer);

// Hands finished transfers to their results, and remembers where each picture came from.
class HandBack {
public:
    void deliver(std::vector<Transfer*> finished);
    // The address whose download gave `picture`, while someone holds it; "" otherwise.
    std::string downloadedFrom(const engine::Texture* picture) const;

private:
    struct Downloaded {
        std::weak_ptr<const engine::Texture> picture;
        std::string address;
    };
    std::vector<Downloaded> downloaded_;
};

}  // namespace runtime
