// The web service's implementation for this platform (see runtime/web/web_service.h).
#pragma once

#ifdef __EMSCRIPTEN__
#include "runtime/browser/fetch_web.h"
#else
#include "runtime/web/curl_web.h"
#endif
