// The web service the host installs, by platform: CurlWeb (libcurl on a worker thread,
// runtime/web/curl_web.h) on the desktop, FetchWeb (the browser's fetch,
// runtime/browser/fetch_web.h) in the browser; both take the same limits and canned
// answers and hand results back in the frame step.
// Depends on the standard library only (the implementations bring libcurl or the browser's fetch).
#pragma once

#include <cstddef>
#include <string>

namespace runtime {

struct WebOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxTextBytes = 1u << 20;   // 1 MiB
    size_t maxImageBytes = 4u << 20;  // 4 MiB
    long maxRedirects = 5;
    bool noProxy = false;  // ignore proxy settings of the environment (loopback tests)
    // Only served addresses (serve()) and "content:" ones are answered; any other fails at
    // once, without a transfer (scenarios: never the real network).
    bool servedOnly = false;
    // Where "content:NAME" addresses point (the bundled promotion lists and icons): a
    // plain relative NAME inside this folder, read as a file:// address. "" refuses them.
    std::string contentDir;
};

// A canned answer for one address: a body with a status, or a transport error.
struct ServedResponse {
    long status = 200;
    std::string body;
    std::string error;  // when set, the request fails with this text and no status
};

#ifdef __EMSCRIPTEN__
class FetchWeb;
using WebService = FetchWeb;
#else
class CurlWeb;
using WebService = CurlWeb;
#endif

}  // namespace runtime
