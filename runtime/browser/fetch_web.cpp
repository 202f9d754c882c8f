// Downloads on the browser's fetch, handed back in the frame step (see the header).
#include "runtime/browser/fetch_web.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/content_path.h"
#include "runtime/core/read_file.h"

namespace runtime {

// Each download is a Job that begin puts in active_, finish moves to done_ and deliver passes to
// handBack_. Served answers, content files and refused addresses are settled inside begin; the
// rest go to emscripten_fetch, whose callbacks record the outcome and call finish. Either way the
// result waits in done_ for a deliver. pending_ counts a job from begin until deliver has handed
// it back, so it covers both lists.
struct FetchWeb::Job : Transfer {
    FetchWeb* owner = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0, timeoutMs = 0;
};

namespace {

// begin stores the Job in userData; the pointer holds while the job changes lists, since only its
// unique_ptr is moved.
FetchWeb::Job* jobOf(emscripten_fetch_t* fetch) { return static_cast<FetchWeb::Job*>(fetch->userData); }

void succeeded(emscripten_fetch_t* fetch) {
    FetchWeb::Job* job = jobOf(fetch);
    job->status = fetch->status;
    // Checked again on the finished body, whatever progress was reported before; a body of exactly
    // the cap passes.
    if (fetch->numBytes > job->cap) {
        job->error = capText(job->cap);
    } else if (fetch->status >= 400) {
        job->error =
            "HTTP/1.1 " + std::to_string(fetch->status) + (fetch->statusText[0] ? std::string(" ") + fetch->statusText : "");
    } else {
        job->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    job->owner->finish(job);
}

// The cause is worked out from the status first, then from the time elapsed: with a limit of
// 30,000 ms, an error without an HTTP status after 30,010 ms reads as a timeout, one after 200 ms
// as a failed connection.
void failed(emscripten_fetch_t* fetch) {
    FetchWeb::Job* job = jobOf(fetch);
    job->status = fetch->status;
    if (fetch->status >= 400)
        job->error =
            "HTTP/1.1 " + std::to_string(fetch->status) + (fetch->statusText[0] ? std::string(" ") + fetch->statusText : "");
    else if (emscripten_get_now() - job->startedMs >= job->timeoutMs)
        job->error = "Timeout was reached";  // the request's timeout ends it as an error
    else
        job->error = "Couldn't connect to server";  // the browser tells no more than that
    job->owner->finish(job);
}

// A body that grows past the cap ends the transfer at once.
void progressed(emscripten_fetch_t* fetch) {
    FetchWeb::Job* job = jobOf(fetch);
    // totalBytes is the announced size, so an oversized answer can be stopped early; the second
    // test catches one that announces no size, by what has come so far.
    if (fetch->totalBytes > job->cap || fetch->dataOffset + fetch->numBytes > job->cap) {
        job->error = capText(job->cap);
        job->status = 0;
        emscripten_fetch_t* f = job->fetch;
        // Cleared before the close so that finish does not close the same fetch again.
        job->fetch = nullptr;
        emscripten_fetch_close(f);  // no further callbacks
        job->owner->finish(job);
    }
}

}  // namespace

FetchWeb::FetchWeb(WebOptions options) : options_(std::move(options)) {}

FetchWeb::~FetchWeb() {
    for (auto& job : active_)
        if (job->fetch) emscripten_fetch_close(job->fetch);
}

void FetchWeb::begin(std::shared_ptr<engine::DownloadResult> result) {
    auto owned = std::make_unique<Job>();
    Job* job = owned.get();
    job->owner = this;
    job->url = result->url;
    job->kind = result->kind;
    job->result = std::move(result);
    job->cap = job->kind == engine::DownloadKind::Image ? options_.maxImageBytes : options_.maxTextBytes;
    ++pending_;
    // Listed before anything can finish it, because finish looks the job up in active_.
    active_.push_back(std::move(owned));
    if (auto it = served_.find(job->url); it != served_.end()) {
        answerServed(*job, it->second);
        finish(job);
        return;
    }
    static const std::string contentPrefix = "content:";
    if (options_.servedOnly && job->url.rfind(contentPrefix, 0) != 0) {
        job->error = "not served here (only the served addresses and the game's content are)";
        finish(job);
        return;
    }
    if (job->url.rfind(contentPrefix, 0) == 0) {
        std::string path, why;
        if (options_.contentDir.empty()) {
            job->error = "content addresses are not served here";
        } else if (contentPath(options_.contentDir, job->url.substr(contentPrefix.size()), "", path, why)) {
            std::string text;
            if (!readFile(path, text))
                job->error = "Couldn't read a file:// file";
            else if (text.size() > job->cap)
                job->error = capText(job->cap);
            else
                job->body = std::move(text);
        } else {
            job->error = why;
        }
        finish(job);
        return;
    }
    if (job->url.empty() || (!hasScheme(job->url, "http://") && !hasScheme(job->url, "https://"))) {
        job->error = job->url.empty() ? "no address" : "unsupported address: http and https only in the browser";
        finish(job);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // At least 1 ms, since a request timeout of 0 means no limit; an option of 0 or -5 becomes 1.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, options_.totalTimeoutMs));
    attr.userData = job;
    attr.onsuccess = succeeded;
    attr.onerror = failed;
    attr.onprogress = progressed;
    job->startedMs = emscripten_get_now();
    job->timeoutMs = static_cast<double>(attr.timeoutMSecs);
    job->fetch = emscripten_fetch(&attr, job->url.c_str());
}

void FetchWeb::finish(Job* job) {
    if (job->fetch) {
        emscripten_fetch_close(job->fetch);
        job->fetch = nullptr;
    }
    if (!job->error.empty()) job->body.clear();
    decodePicture(*job);
    auto it = std::find_if(active_.begin(), active_.end(), [job](const auto& j) { return j.get() == job; });
    // A job no longer in active_ is not queued a second time.
    if (it == active_.end()) return;
    done_.push_back(std::move(*it));
    active_.erase(it);
}

bool FetchWeb::waitForCompletion(long) { return !done_.empty(); }

void FetchWeb::serve(const std::string& url, ServedResponse response) { served_[url] = std::move(response); }

void FetchWeb::clearServed() { served_.clear(); }

std::string FetchWeb::downloadedFrom(const engine::Texture* picture) const { return handBack_.downloadedFrom(picture); }

void FetchWeb::deliver() {
    std::vector<std::unique_ptr<Job>> finished;
    // Swapped out first, so a job that finishes during the hand-back waits in done_ for the next
    // deliver, while `finished` keeps these jobs alive for the raw pointers in `transfers`.
    finished.swap(done_);
    std::vector<Transfer*> transfers;
    for (auto& job : finished) transfers.push_back(job.get());
    handBack_.deliver(std::move(transfers));
    pending_ -= finished.size();
}

}  // namespace runtime
