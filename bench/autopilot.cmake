# A whole headless game played by the autopilot; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/autopilot_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_autopilot)
