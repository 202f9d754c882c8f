# Engine core benchmarks: frame steps, sequence resumes, scene loading; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
