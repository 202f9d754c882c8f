# The navigation bake and the crowd update; include()d from bench/CMakeLists.txt.
find_path(VORMEL_BENCH_RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/navigation_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_navigation vormel_host)
include_directories(${VORMEL_BENCH_RECAST_INCLUDE} ${BULLET_INCLUDE_DIRS})
