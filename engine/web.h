// Web downloads as components see them: a request for a text or an image that a timed
// sequence awaits.
//
//   engine::WebRequest www(web(), url, engine::DownloadKind::Text);  // or Image
//   co_await www.send();                               // resumes between frames when done
//   if (!www.error().empty()) co_return;
//   use(www.text());                                   // or www.texture()
//
// The transfer runs on the runtime's worker thread; its result is handed to the request
// on the main thread between frames (before the frame's sequences resume), so a request
// is only ever read on the main thread. Schemes http, https and file (a regular file only),
// and "content:NAME" for a file of the game's content folder (the bundled promotion); a
// status of 400 or more, a timeout, a body over the cap, too many redirects, a refused
// certificate and image bytes that are no PNG or JPEG picture within the size cap are
// errors with a text. Without a web service every request
// fails at once with the error "no web service".
#pragma once

#include <memory>
#include <string>

#include "engine/sequence.h"
#include "engine/texture.h"

namespace engine {

enum class DownloadKind { Text, Image };

// What a finished request holds. Filled on the main thread.
struct DownloadResult {
    std::string url;
    DownloadKind kind = DownloadKind::Text;
    bool done = false;
    std::string error;                       // "" on success
    long status = 0;                         // the HTTP status (0 for file: and for failures before one)
    std::string text;                        // the body of a text request ("" for images and failures)
    std::shared_ptr<const Texture> texture;  // image requests: the decoded picture, or none
};

class Web;

// One request; cheap to copy (copies share the result).
class WebRequest {
public:
    WebRequest() = default;
    WebRequest(Web* web, std::string url, DownloadKind kind);

    // Starts the transfer (once; later calls only wait) and waits until it has completed.
    detail::WaitAwaiter send();
    bool isDone() const { return result_ && result_->done; }
    const std::string& error() const;
    long status() const { return result_ ? result_->status : 0; }
    const std::string& text() const;
    // The decoded picture of an image request; null when the download or decoding failed.
    std::shared_ptr<const Texture> texture() const { return result_ ? result_->texture : nullptr; }
    const std::string& url() const;

private:
    Web* web_ = nullptr;
    std::shared_ptr<DownloadResult> result_;
    bool sent_ = false;
};

// The web service of the engine context (engine::Context::web).
class Web {
public:
    virtual ~Web() = default;
    WebRequest get(const std::string& url) { return WebRequest(this, url, DownloadKind::Text); }
    WebRequest getTexture(const std::string& url) { return WebRequest(this, url, DownloadKind::Image); }

    // Begins the transfer for `result` (its url and kind are set); the runtime sets the
    // rest and then `done`, on the main thread.
    virtual void begin(std::shared_ptr<DownloadResult> result) = 0;
};

}  // namespace engine
