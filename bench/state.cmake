# Game-state benchmarks; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/state_bench.cpp)
