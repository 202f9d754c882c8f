# Persistent store benchmarks; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_store)
