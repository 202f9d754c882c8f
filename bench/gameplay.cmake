# A whole gameplay frame in the house scene; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/gameplay_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_host)
