# Downloads, the list parser and icon decoding; include()d from bench/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
list(APPEND VORMEL_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_bench.cpp)
list(APPEND VORMEL_BENCH_LIBS vormel_web vormel_images PkgConfig::BENCH_HTTPLIB)
