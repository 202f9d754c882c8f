// The web service on libcurl: text and image downloads for the game's timed sequences.
//
// Transfers run on one worker thread (a curl multi handle, so a slow server does not hold
// up the others); each finished transfer is handed back to its engine::DownloadResult on
// the main thread in the frame step phase, before the frame's sequences resume. Images are
// decoded on the worker (runtime/images: PNG and JPEG only, sides capped at 4096 pixels).
//
// Addresses "content:promo/icon1.png" name files of the content folder (no "..", no
// absolute names) and are read as absolute file:// addresses.
// Limits: schemes http, https and file only (redirects to http and https only, at most
// 5); connect and total timeouts; body caps of 1 MiB for texts and 4 MiB for images; TLS
// peer and host verification on; a file: address must name a regular file (never a device,
// a FIFO or a folder, which could block the read for ever). A status of 400 or more is an
// error carrying the status line ("HTTP/1.1 404 Not Found"). libcurl's file:// needs an
// absolute path. When the service goes (the game quits), open transfers abort at once
// (libcurl's progress callback) and are never completed; no name lookup is waited for.
//
// Does not cache, retry, cookie or resume; does not log (the error text is the result's).
// Addresses served by serve() (scenarios) are answered on the worker without a transfer,
// through the same caps, decoding and hand-back; with servedOnly, any other address but the
// game's own content fails at once. Which address each handed-back picture came from is
// kept while the picture lives (downloadedFrom). Depends on libcurl and runtime/images.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/web.h"
#include "runtime/core/world_core.h"
#include "runtime/web/transfer.h"
#include "runtime/web/web_service.h"

namespace runtime {

class CurlWeb : public engine::Web, public FrameSystem {
public:
    struct Job;  // one transfer (the worker's callbacks fill it)

    explicit CurlWeb(WebOptions options = {});
    ~CurlWeb() override;  // stops the worker; unfinished requests are never completed
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    void begin(std::shared_ptr<engine::DownloadResult> result) override;
    // Hands finished transfers to their results (the world calls it in the frame step).
    void frameStep() override { deliver(); }
    void deliver();

    // Answers `url` with `response` from now on instead of transferring it.
    void serve(const std::string& url, ServedResponse response);
    void clearServed();

    // Requests begun and not yet handed back.
    size_t pending() const;
    // Blocks until a result is ready to hand back or `timeoutMs` passed (tests, benchmarks).
    bool waitForCompletion(long timeoutMs);

    WebOptions options() const;

    // The address whose download gave `picture`, while someone holds it; "" for a picture that
    // no download of this service gave (main thread).
    std::string downloadedFrom(const engine::Texture* picture) const;

    // Limits for the transfers begun from now on.
    void setOptions(const WebOptions& options);

private:
    void run();
    void finish(std::unique_ptr<Job> job);

    WebOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable completed_;
    std::deque<std::unique_ptr<Job>> incoming_;  // begun, not yet on the worker
    std::vector<std::unique_ptr<Job>> done_;     // finished on the worker, not yet handed back
    std::map<std::string, ServedResponse> served_;
    size_t pending_ = 0;  // main thread only
    HandBack handBack_;   // main thread only
    bool stop_ = false;
    std::atomic<bool> cancel_{false};  // set when the service goes: transfers abort
    void* multi_ = nullptr;            // CURLM*
    std::thread worker_;
};

}  // namespace runtime
