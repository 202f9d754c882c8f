# Menu frame benchmarks; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_ui vormel_host)
