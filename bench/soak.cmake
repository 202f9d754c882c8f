# A long session of whole games (app/soak.h); include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/soak_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_soak)
