// The web service's implementation for this platform (see runtime/web/web_service.h), chosen
// here where the hosts make their devices.
// Depends on libcurl on the desktop, the browser's fetch under emscripten.
#pragma once

#ifdef __EMSCRIPTEN__
#include "runtime/browser/fetch_web.h"
#else
#include "runtime/web/curl_web.h"
#endif
