# The renderer's tests: screenshots through the window host on SDL's offscreen driver (GL 3.3
# core and GLES 3.0 on llvmpipe; no display needed), and the CPU side (pictures, meshes,
# models, the window's flags). Shots are kept in screens/ for a look. The screenshot tests
# draw the game's house, so they link the game; the CPU side needs the runtime only.
add_executable(render_tests
  ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_es_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_rooms_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_light_test.cpp
)
target_link_libraries(render_tests PRIVATE vormel_game_all vormel_window_host GTest::gtest_main)
target_compile_definitions(render_tests PRIVATE VORMEL_SCREENS_DIR="${CMAKE_CURRENT_BINARY_DIR}/screens"
                                               VORMEL_RENDER_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
                                               VORMEL_IMAGE_CORPUS="${PROJECT_SOURCE_DIR}/tests/runtime/images/fuzz/image_corpus")
# The GL driver (Mesa, loaded and unloaded by SDL) leaves allocations that LeakSanitizer can
# only name "<unknown module>": the sanitizer build checks these tests for memory errors but
# not for leaks. The CPU side below keeps the leak check.
gtest_discover_tests(render_tests PROPERTIES LABELS gl ENVIRONMENT SDL_AUDIODRIVER=dummy)

add_executable(render_data_tests ${CMAKE_CURRENT_LIST_DIR}/render_data_test.cpp ${CMAKE_CURRENT_LIST_DIR}/model_loader_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/render_scale_test.cpp ${CMAKE_CURRENT_LIST_DIR}/room_culling_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/light_atlas_test.cpp)
target_link_libraries(render_data_tests PRIVATE vormel_runtime_all vormel_render vormel_app_options GTest::gtest_main)
target_compile_definitions(render_data_tests PRIVATE VORMEL_GLTF_CORPUS="${CMAKE_CURRENT_LIST_DIR}/fuzz/gltf_corpus")
gtest_discover_tests(render_data_tests)
