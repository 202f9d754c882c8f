# The mixer's cost per audio buffer; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_audio)
