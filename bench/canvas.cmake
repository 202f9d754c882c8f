# The canvas painter's frame benchmarks; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_canvas)
