# Names the service worker's cache after the build's files (SITE: the site folder): a
# changed program, data or page is a new version.
set(parts "")
foreach(f vormel.js vormel.wasm vormel.data index.html manifest.webmanifest)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND parts "${h}")
endforeach()
string(SHA256 version "${parts}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${CMAKE_CURRENT_LIST_DIR}/service-worker.js" text)
string(REPLACE "@VORMEL_VERSION@" "${version}" text "${text}")
file(WRITE "${SITE}/service-worker.js" "${text}")
