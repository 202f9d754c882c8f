# The browser build's programs (included from app/ when VORMEL_WEB is on):
#  - the game page: vormel.js + vormel.wasm + vormel.data (the content, without the house's
#    sources, and the fonts) beside web/'s page, manifest, icons and service worker, all in
#    ${PROJECT_BINARY_DIR}/site/;
#  - vormel-scenario.js, the scenario runner for node, reading the real files (content and
#    scenarios) through node.
set(VORMEL_SITE "${PROJECT_BINARY_DIR}/site")
set(VORMEL_WEB_DIR "${PROJECT_SOURCE_DIR}/web")
file(MAKE_DIRECTORY "${VORMEL_SITE}")

# The two faces the interface draws, cut down to the characters the game's texts use
# (tools/web/subset_fonts.py with Debian's Python and fonttools; the whole faces without them).
set(VORMEL_WEB_FONTS "${PROJECT_BINARY_DIR}/fonts")
file(GLOB_RECURSE vormel_scene_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/scenes/*.json)
add_custom_command(OUTPUT ${VORMEL_WEB_FONTS}/DejaVuSans.ttf ${VORMEL_WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/web/subset_fonts.py ${VORMEL_WEB_FONTS} ${PROJECT_SOURCE_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/subset_fonts.py ${vormel_scene_files}
  COMMENT "Cutting the fonts down to the game's characters" VERBATIM)
add_custom_target(vormel_web_fonts DEPENDS ${VORMEL_WEB_FONTS}/DejaVuSans.ttf ${VORMEL_WEB_FONTS}/DejaVuSans-Bold.ttf)

set(VORMEL_WEB_MEMORY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)

add_executable(vormel_page web_main.cpp)
target_link_libraries(vormel_page PRIVATE vormel_game_all vormel_app_options vormel_autopilot vormel_window_host)
add_dependencies(vormel_page vormel_web_fonts)
set_target_properties(vormel_page PROPERTIES OUTPUT_NAME vormel SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${VORMEL_SITE}")
target_link_options(vormel_page PRIVATE
  ${VORMEL_WEB_MEMORY} -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,IDBFS,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_vormel_start,_vormel_background,_vormel_probe,_vormel_safe_insets
  "SHELL:--pre-js ${VORMEL_WEB_DIR}/page_module.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/sources"
  "SHELL:--preload-file ${VORMEL_WEB_FONTS}@/fonts")
# Every packed file: a changed sound or texture packs the data again.
file(GLOB_RECURSE vormel_content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
list(FILTER vormel_content_files EXCLUDE REGEX "/content/sources/")
set_property(TARGET vormel_page APPEND PROPERTY LINK_DEPENDS ${VORMEL_WEB_DIR}/page_module.js ${vormel_content_files})

# The page's own files beside the program.
foreach(f index.html manifest.webmanifest icon-192.png icon-512.png)
  add_custom_command(TARGET vormel_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VORMEL_WEB_DIR}/${f} ${VORMEL_SITE}/${f} VERBATIM)
endforeach()
# The service worker's cache is named after this build's files, so a new version replaces
# the old cache whole.
add_custom_command(TARGET vormel_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${VORMEL_SITE} -P ${VORMEL_WEB_DIR}/stamp_version.cmake VERBATIM)

add_executable(vormel_scenario_node scenario_main.cpp)
target_link_libraries(vormel_scenario_node PRIVATE vormel_game_all vormel_scenario)
set_target_properties(vormel_scenario_node PROPERTIES OUTPUT_NAME vormel-scenario SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
target_link_options(vormel_scenario_node PRIVATE ${VORMEL_WEB_MEMORY} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
