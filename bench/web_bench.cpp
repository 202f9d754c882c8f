// The promotion's hot paths: parsing a 64 KiB list, downloading a 100 KiB list from a
// loopback HTTP server through the web service end to end (begin, worker transfer,
// hand-back on the main thread), and decoding a bundled 256 x 256 promotion icon; and what
// quitting waits for when transfers are still open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/web.h"
#include "monetization/PromotionList.h"
#include "runtime/core/read_file.h"
#include "runtime/host/game_host.h"
#include "runtime/images/image_codec.h"
#include "runtime/web/curl_web.h"
#include "tests/support/loopback_server.h"

namespace {

// A list of `bytes` or a little more: the promotion keys, then further entries.
std::string listOf(size_t bytes) {
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n";
    s += "\t<key>CanshowCustomPopup</key>\n\t<string>YES</string>\n";
    for (int i = 1; s.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        s +=
            "\t<key>Game" + n + "Url</key>\n\t<string>https://games.example/apps/details?id=com.example.game" + n + "</string>\n";
        s += "\t<key>Image" + n + "Url</key>\n\t<integer>" + n + "</integer>\n";
    }
    return s + "</dict>\n</plist>\n";
}

void ParseList64KiB(benchmark::State& state) {
    std::string text = listOf(64 * 1024);
    size_t keys = 0;
    for (auto _ : state) {
        auto d = PromotionList::parse(text);
        keys = d ? d->size() : 0;
        benchmark::DoNotOptimize(keys);
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseList64KiB)->Unit(benchmark::kMicrosecond);

void DownloadList100KiB(benchmark::State& state) {
    const std::string body = listOf(100 * 1024);
    LoopbackServer server;
    // Served as it lies on a server (cpp-httplib would otherwise compress a text type on
    // every request, which costs the server, not the game, about 170 ms per 100 KiB).
    server.http.Get("/list",
                    [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/x-plist"); });
    server.start();
    runtime::WebOptions options;
    options.noProxy = true;
    runtime::CurlWeb web(options);
    const std::string url = server.url("/list");
    for (auto _ : state) {
        auto result = std::make_shared<engine::DownloadResult>();
        result->url = url;
        web.begin(result);
        while (!result->done) {
            web.waitForCompletion(1000);
            web.deliver();
        }
        if (!result->error.empty() || result->text.size() != body.size()) {
            state.SkipWithError(("download failed: " + result->error).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(DownloadList100KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodeIcon256(benchmark::State& state) {
    std::string path = runtime::findContentDir(nullptr) + "/promo/icon3.png";
    std::vector<uint8_t> bytes;
    if (!runtime::readFile(path, bytes) || bytes.empty()) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    for (auto _ : state) {
        engine::Texture picture;
        std::string error;
        if (!runtime::decodeImage(bytes.data(), bytes.size(), picture, error) || picture.width != 256) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(DecodeIcon256)->Unit(benchmark::kMicrosecond);

// Quitting with two transfers open, one to a server that never answers and one receiving a
// body that never ends: the time the web service takes to go (the game's quit waits for it).
void QuitWithOpenTransfers(benchmark::State& state) {
    LoopbackServer server;
    server.http.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return sink.write("x", 1);
        });
    });
    server.start();
    SilentPort silent;
    runtime::WebOptions options;
    options.noProxy = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto web = std::make_unique<runtime::CurlWeb>(options);
        for (const std::string& url : {silent.url("/x"), server.url("/drip")}) {
            auto result = std::make_shared<engine::DownloadResult>();
            result->url = url;
            web->begin(result);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // both open on the worker
        state.ResumeTiming();
        web.reset();
    }
}
BENCHMARK(QuitWithOpenTransfers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
