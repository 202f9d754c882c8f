# The renderer's frame benchmarks (house view against the floor); include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_window_host)
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_bench.cpp)  # glTF loading by node count
