# The enemy's frame (rays through our physics layer and straight to Bullet); include()d
# from bench/CMakeLists.txt.
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/enemy_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_physics vormel_host)
