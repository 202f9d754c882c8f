# Frames of play with the player walking, Vormel chasing, several enemies and a crowded
# house; include()d from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/crowd_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_autopilot vormel_physics vormel_host)
