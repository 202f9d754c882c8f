# The cold start and the memory in play, whole processes against an empty GL window;
# include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
find_package(SDL2 CONFIG REQUIRED)
add_executable(vormel_empty_window ${CMAKE_CURRENT_LIST_DIR}/empty_window.cpp)
target_include_directories(vormel_empty_window PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(vormel_empty_window PRIVATE SDL2::SDL2 OpenGL::GL)
set_target_properties(vormel_empty_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
