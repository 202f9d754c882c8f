// libcurl transfers on a worker thread, handed back on the main thread (see the header).
#include "runtime/web/curl_web.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include <sys/stat.h>

#include "runtime/core/content_path.h"

namespace runtime {

// Carries web requests from the main thread to one worker thread and back. begin() puts a Job in
// incoming_ and wakes the worker; run() answers it from the served addresses, refuses it with an
// error text, or gives it to libcurl, whose callbacks fill the Job. finish() then moves it to
// done_, where deliver() picks it up on the main thread. One mutex guards both queues, the served
// addresses, the options and the stop flag, while the transfers in progress belong to run() alone.
struct CurlWeb::Job : Transfer {
    // Filled on the worker.
    CURL* easy = nullptr;
    std::string statusLine;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::atomic<bool>* cancel = nullptr;  // the service's quit flag
};

namespace {

bool supportedScheme(const std::string& url) {
    return hasScheme(url, "http://") || hasScheme(url, "https://") || hasScheme(url, "file://");
}

bool fileScheme(const std::string& url) { return hasScheme(url, "file://"); }

// A file: address may only name a regular file: a device, a FIFO or a folder could block the
// worker's read for ever (libcurl reads files synchronously, outside its timeouts). The path is
// the one libcurl would open (percent-decoded; links followed).
bool regularFile(const std::string& url, std::string& error) {
    CURLU* parsed = curl_url();
    char* path = nullptr;
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
              curl_url_get(parsed, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK && path;
    struct stat st {};
    if (!ok) {
        error = "not a file address libcurl can read";
    } else if (::stat(path, &st) != 0) {
        error = std::string(path) + ": no such file";
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        error = std::string(path) + ": not a regular file (a folder, a device or a pipe is never read)";
        ok = false;
    }
    // The path is libcurl's own allocation and goes back through curl_free, after the error texts
    // above have copied it. Null is allowed here.
    curl_free(path);
    curl_url_cleanup(parsed);
    return ok;
}

// libcurl's progress callback: a non-zero answer aborts the transfer (the service is going).
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* job = static_cast<CurlWeb::Job*>(user);
    return job->cancel && job->cancel->load() ? 1 : 0;
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<CurlWeb::Job*>(user);
    size_t n = size * count;
    // Tested before appending, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, 10 more are kept and 11 abort. The flag tells run() why, since libcurl itself
    // only sees a failed write.
    if (job->body.size() + n > job->cap) {
        job->overCap = true;
        return 0;  // aborts the transfer
    }
    job->body.append(data, n);
    return n;
}

size_t readHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<CurlWeb::Job*>(user);
    size_t n = size * count;
    std::string line(data, n);
    // libcurl calls this once per header line, and each response starts with its own status line.
    // After a redirect the last response's line therefore replaces the earlier one. The trimming
    // matters because the line ends up as the error text.
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
        job->statusLine = line;
        job->body.clear();  // a new response (after a redirect) starts a new body
    }
    return n;
}

// "content:NAME" -> file:///abs/content/NAME; false with `error` when NAME would leave the folder.
bool resolveContent(std::string& url, const std::string& contentDir, std::string& error) {
    static const std::string prefix = "content:";
    // Any other address passes through unchanged and counts as success; its scheme is checked
    // later in run().
    if (url.rfind(prefix, 0) != 0) return true;
    if (contentDir.empty()) {
        error = "content addresses are not served here";
        return false;
    }
    std::string path;
    if (!contentPath(contentDir, url.substr(prefix.size()), "", path, error)) return false;
    std::error_code ec;
    url = "file://" + std::filesystem::absolute(path, ec).lexically_normal().generic_string();
    return true;
}

void ensureCurl() {
    // The static makes the global set-up run once per process, however many services are built.
    // The constructor calls this before its first other libcurl call and before the worker starts.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

}  // namespace

CurlWeb::CurlWeb(WebOptions options) : options_(options) {
    ensureCurl();
    multi_ = curl_multi_init();
    // Started last, because run() reads multi_ once at its start and keeps that value.
    worker_ = std::thread([this] { run(); });
}

CurlWeb::~CurlWeb() {
    cancel_ = true;  // open transfers abort at their next progress call
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // Wakes a worker that sleeps in curl_multi_poll, so that it sees stop_ without waiting out the
    // poll. The join must come before the multi handle is freed, as run() uses the handle until it
    // returns.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWeb::begin(std::shared_ptr<engine::DownloadResult> result) {
    auto job = std::make_unique<Job>();
    job->url = result->url;
    job->kind = result->kind;
    // Moved only after the address and the kind were read through it.
    job->result = std::move(result);
    ++pending_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The body cap is fixed here, when the request begins. The timeouts and the redirect limit
        // are taken later, from the options in force when run() picks the job up.
        job->cap = job->kind == engine::DownloadKind::Image ? options_.maxImageBytes : options_.maxTextBytes;
        incoming_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlWeb::serve(const std::string& url, ServedResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The key is compared with the address exactly as requested, before any "content:" name is
    // resolved. A second call for the same address replaces the first response.
    served_[url] = std::move(response);
}

void CurlWeb::clearServed() {
    std::lock_guard<std::mutex> lock(mutex_);
    served_.clear();
}

size_t CurlWeb::pending() const { return pending_; }

void CurlWeb::setOptions(const WebOptions& options) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = options;
}

WebOptions CurlWeb::options() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return options_;
}

std::string CurlWeb::downloadedFrom(const engine::Texture* picture) const { return handBack_.downloadedFrom(picture); }

bool CurlWeb::waitForCompletion(long timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // True at once when something is already waiting, false when the time runs out. The jobs stay
    // in done_ until deliver() is called.
    return completed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !done_.empty(); });
}

void CurlWeb::deliver() {
    std::vector<std::unique_ptr<Job>> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the swap happens under the lock. The hand-back runs without it, so the worker can
        // go on finishing jobs, and a begin() made during it would not lock the same mutex twice.
        finished.swap(done_);
    }
    std::vector<Transfer*> transfers;
    // Plain pointers: `finished` keeps owning the jobs until this method returns.
    for (auto& job : finished) transfers.push_back(job.get());
    handBack_.deliver(std::move(transfers));
    // Takes off just this batch; requests still queued or in transfer stay counted.
    pending_ -= finished.size();
}

// On the worker: decodes an image and queues the job for hand-back.
void CurlWeb::finish(std::unique_ptr<Job> job) {
    decodePicture(*job);
    // Locked only after the decoding, so a large picture does not hold up begin() or deliver() on
    // the main thread.
    std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back(std::move(job));
    completed_.notify_all();
}

void CurlWeb::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Job>> active;
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        std::map<std::string, ServedResponse> served;
        WebOptions options;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Tested before the queue is taken, so requests still in incoming_ at the end are not
            // started.
            if (stop_) break;
            fresh.swap(incoming_);
            // A copy, so the loop below can answer and decode without holding the lock. It is
            // skipped when no new request came.
            if (!fresh.empty()) served = served_;
            options = options_;
        }
        for (auto& job : fresh) {
            // The order of these tests matters. Served addresses win over everything, even
            // "content:" ones; servedOnly must see the "content:" prefix before resolveContent
            // rewrites it; and the scheme and regular-file tests must see the rewritten address.
            if (auto it = served.find(job->url); it != served.end()) {
                answerServed(*job, it->second);
                finish(std::move(job));
                continue;
            }
            if (options.servedOnly && job->url.rfind("content:", 0) != 0) {
                job->error = "not served here (only the served addresses and the game's content are)";
                finish(std::move(job));
                continue;
            }
            if (std::string why; !resolveContent(job->url, options.contentDir, why)) {
                job->error = why;
                finish(std::move(job));
                continue;
            }
            if (job->url.empty() || !supportedScheme(job->url)) {
                job->error = job->url.empty() ? "no address" : "unsupported address: http, https and file only";
                finish(std::move(job));
                continue;
            }
            if (std::string why; fileScheme(job->url) && !regularFile(job->url, why)) {
                job->error = why;
                finish(std::move(job));
                continue;
            }
            CURL* easy = curl_easy_init();
            job->easy = easy;
            job->cancel = &cancel_;
            curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
            // Leaves out file, so a redirect cannot lead to a local path that regularFile has not
            // checked.
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->cap));
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            // Keeps libcurl from using signals for its timeouts, which does not suit a program
            // with several threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);  // a cleanup never waits for a name lookup
            // Progress calls are off by default; without this line onProgress would not run and
            // cancel_ would go unnoticed.
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
            // The callbacks keep this plain pointer. It stays good when the job moves into
            // `active`, because only the unique_ptr moves and not the Job.
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, job.get());
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
            if (options.noProxy) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
            curl_multi_add_handle(multi, easy);
            active.emplace(easy, std::move(job));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out now, because the message is no longer valid once its handle is removed
            // below.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = active.find(easy);
            std::unique_ptr<Job> job = std::move(it->second);
            active.erase(it);
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &job->status);
            // Comes first because a body stopped by writeBody also arrives as a failed transfer,
            // and would otherwise be reported as a write error. File transfers have status 0, so
            // they pass the test for 400 and above.
            if (job->overCap || code == CURLE_FILESIZE_EXCEEDED) {
                job->error = capText(job->cap);
            } else if (code != CURLE_OK) {
                job->error = curl_easy_strerror(code);
                if (job->errorBuffer[0]) job->error += std::string(": ") + job->errorBuffer;
            } else if (job->status >= 400) {
                job->error = job->statusLine.empty() ? "HTTP status " + std::to_string(job->status) : job->statusLine;
            }
            // A failed job hands back no partial body and no error page.
            if (!job->error.empty()) job->body.clear();
            // The handle still points into the job (error buffer, callback data), so it is freed
            // before finish() passes the job on; from then on the main thread may destroy it.
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            job->easy = nullptr;
            finish(std::move(job));
        }
        // Sleeps until a transfer has activity, begin() or the destructor wakes it, or 100 ms
        // pass.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Quitting: open transfers end here, unfinished (the progress callback has aborted them).
    for (auto& [easy, job] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

}  // namespace runtime
