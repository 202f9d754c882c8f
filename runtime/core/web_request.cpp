// engine::WebRequest: starts a transfer on the context's web service and waits for the
// result the service hands back on the main thread. Holds no transfer code itself
// (runtime/web/ does the work).
#include "engine/web.h"

namespace engine {

namespace {
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}
}  // namespace

WebRequest::WebRequest(Web* web, std::string url, DownloadKind kind) : web_(web), result_(std::make_shared<DownloadResult>()) {
    result_->url = std::move(url);
    result_->kind = kind;
}

detail::WaitAwaiter WebRequest::send() {
    if (!result_) result_ = std::make_shared<DownloadResult>();
    if (!sent_) {
        sent_ = true;
        if (web_) {
            web_->begin(result_);
        } else {
            result_->error = "no web service";
            result_->done = true;
        }
    }
    std::shared_ptr<DownloadResult> r = result_;
    return waitUntil([r] { return r->done; });
}

const std::string& WebRequest::error() const { return result_ ? result_->error : emptyText(); }
const std::string& WebRequest::text() const { return result_ ? result_->text : emptyText(); }
const std::string& WebRequest::url() const { return result_ ? result_->url : emptyText(); }

}  // namespace engine
