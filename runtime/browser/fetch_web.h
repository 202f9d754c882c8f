// The web service in the browser: text and image downloads on the browser's fetch
// (emscripten_fetch), for the game's timed sequences.
//
// The same contract as the desktop's CurlWeb (runtime/web/curl_web.h): schemes http and
// https, "content:NAME" for a file of the packed content folder, canned answers for
// scenarios, body caps of 1 MiB for texts and 4 MiB for images, a total timeout, a status
// of 400 or more as an error carrying the status line ("HTTP/1.1 404 Not Found"), images
// decoded (runtime/images) before the hand-back, results handed back in the frame step,
// before the frame's sequences resume. The error texts are the desktop's where the browser
// tells the same thing ("Timeout was reached", "Couldn't connect to server", the cap's).
//
// What the browser decides for itself: redirects (followed by the browser, which keeps its
// own limit), TLS checks, proxies, and the connect timeout (only the total one is set).
// file: addresses have no meaning in a page and are refused. No threads: fetch calls back
// on the page's own thread, between frames. Depends on emscripten's fetch and runtime/images.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/web.h"
#include "runtime/core/world_core.h"
#include "runtime/web/transfer.h"
#include "runtime/web/web_service.h"

namespace runtime {

class FetchWeb : public engine::Web, public FrameSystem {
public:
    struct Job;

    explicit FetchWeb(WebOptions options = {});
    ~FetchWeb() override;  // aborts what is in flight; unfinished requests are never completed
    FetchWeb(const FetchWeb&) = delete;
    FetchWeb& operator=(const FetchWeb&) = delete;

    void begin(std::shared_ptr<engine::DownloadResult> result) override;
    void frameStep() override { deliver(); }
    void deliver();

    void serve(const std::string& url, ServedResponse response);
    void clearServed();
    size_t pending() const { return pending_; }
    // Nothing can block in a page: true when a result is ready to hand back now.
    bool waitForCompletion(long timeoutMs);
    WebOptions options() const { return options_; }
    void setOptions(const WebOptions& options) { options_ = options; }
    // The address a picture still held was downloaded from ("" for any other picture).
    std::string downloadedFrom(const engine::Texture* picture) const;

    // The fetch's callbacks (on the page's thread).
    void finish(Job* job);

private:
    WebOptions options_;
    std::map<std::string, ServedResponse> served_;
    std::vector<std::unique_ptr<Job>> active_;  // in flight
    std::vector<std::unique_ptr<Job>> done_;    // finished, not yet handed back
    size_t pending_ = 0;
    HandBack handBack_;
};

}  // namespace runtime
