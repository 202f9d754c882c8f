# The canvas painter's screenshot tests: the real scenes drawn on an SDL offscreen window
# (GL 3.3 core on llvmpipe; no display needed). Shots are kept in screens/ for a look. They
# draw the game's own scenes, so they link the game.
add_executable(canvas_tests
  ${CMAKE_CURRENT_LIST_DIR}/canvas_test.cpp
)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CANVAS_TEST_STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(canvas_tests PRIVATE vormel_game_all vormel_canvas vormel_window_host PkgConfig::CANVAS_TEST_STB GTest::gtest_main)
target_compile_definitions(canvas_tests PRIVATE VORMEL_SCREENS_DIR="${CMAKE_CURRENT_BINARY_DIR}/screens")
gtest_discover_tests(canvas_tests PROPERTIES LABELS gl ENVIRONMENT SDL_AUDIODRIVER=dummy)
