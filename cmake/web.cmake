# The browser build (VORMEL_WEB, with emscripten's toolchain file; ./run web sets it up):
# the libraries built by tools/web/build_libraries.sh from Debian's sources, found in
# VORMEL_WEB_PREFIX, and the header-only libraries from the installed -dev packages, seen
# through a folder of links (the build machine's /usr/include itself is never on the path:
# its C library headers are not the browser's). No GoogleTest, benchmark, libcurl or threads.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VORMEL_WEB needs emscripten's toolchain (emcmake cmake ...; see docs/web.md)")
endif()
set(VORMEL_WEB_PREFIX "" CACHE PATH "The libraries built for the browser (tools/web/build_libraries.sh prints it)")
if(NOT EXISTS "${VORMEL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VORMEL_WEB_PREFIX (${VORMEL_WEB_PREFIX}) holds no libraries: run tools/web/build_libraries.sh")
endif()
# C++ exceptions stay on: the game reports bad input (a scene, a scenario, a settings file
# with a syntax error) by catching the JSON reader's exception, which emscripten would
# otherwise turn into an abort of the whole page. Catching is paid in every call of a file
# built for it (each call that may throw goes through a JavaScript trampoline: about 30 % of
# the game step when every file was), so only the files that catch are built with it: those
# with a catch clause and the coroutines (a sequence's failure is caught and logged). An
# exception thrown elsewhere passes through the other files' frames to the catch (their
# destructors do not run on that way: an error path may leak, it never loses the error).
# emscripten's native wasm exceptions would cost less but need runtime libraries that
# Debian's emscripten does not ship. docs/web.md gives the measurements.
option(VORMEL_WEB_EXCEPTIONS "Catch C++ exceptions in the browser build" ON)
if(VORMEL_WEB_EXCEPTIONS)
  add_link_options(-fexceptions)
endif()
# Called once every folder is added: marks the files that catch (see above) to be built with
# -fexceptions, in every folder's scope (a source's options are read where its target is).
function(vormel_web_catching_files)
  if(NOT VORMEL_WEB_EXCEPTIONS)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  set(queue ${PROJECT_SOURCE_DIR})
  while(queue)
    list(POP_FRONT queue dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    list(APPEND queue ${subdirs})
  endwhile()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.cpp
    ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/menus/*.cpp ${PROJECT_SOURCE_DIR}/monetization/*.cpp
    ${PROJECT_SOURCE_DIR}/runtime/*.cpp ${PROJECT_SOURCE_DIR}/state/*.cpp ${PROJECT_SOURCE_DIR}/web/*.cpp)
  set(catching "")
  foreach(f IN LISTS sources)
    file(STRINGS ${f} hits REGEX "catch *\\(|co_await|co_return|co_yield")
    if(hits)
      list(APPEND catching ${f})
    endif()
  endforeach()
  set_source_files_properties(${catching} DIRECTORY ${dirs} PROPERTIES COMPILE_OPTIONS -fexceptions)
  list(LENGTH catching n)
  message(STATUS "Browser build: ${n} files catch exceptions and are built with -fexceptions")
endfunction()
list(APPEND CMAKE_FIND_ROOT_PATH "${VORMEL_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${VORMEL_WEB_PREFIX}")
set(P "${VORMEL_WEB_PREFIX}")

set(VORMEL_SYSTEM_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${VORMEL_SYSTEM_HEADERS}")
foreach(entry nlohmann glm stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: install the game's -dev packages (./run installs them)")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${VORMEL_SYSTEM_HEADERS}/${entry}" SYMBOLIC)
endforeach()

function(vormel_web_lib name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${W_LIBS}" INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}"
    INTERFACE_LINK_OPTIONS "${W_OPTIONS}")
endfunction()

vormel_web_lib(nlohmann_json::nlohmann_json INCLUDES "${VORMEL_SYSTEM_HEADERS}")
vormel_web_lib(glm::glm INCLUDES "${VORMEL_SYSTEM_HEADERS}")
vormel_web_lib(SQLite::SQLite3 INCLUDES "${P}/include" LIBS "${P}/lib/libsqlite3.a")
# SDL2's browser code calls these JavaScript helpers of emscripten's, which are only linked
# in when asked for.
vormel_web_lib(SDL2::SDL2 INCLUDES "${P}/include/SDL2" LIBS "${P}/lib/libSDL2.a"
  OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl2_library_funcs.txt")
# WebGL 2 through the GLES 3.0 headers.
vormel_web_lib(OpenGL::GL OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
# stb's and tinygltf's implementations are compiled here (the desktop takes them from
# libstb and libtinygltf).
add_library(vormel_web_stb STATIC ${PROJECT_SOURCE_DIR}/runtime/browser/stb_implementation.cpp)
target_include_directories(vormel_web_stb PUBLIC "${VORMEL_SYSTEM_HEADERS}/stb")
target_compile_options(vormel_web_stb PRIVATE -w)
vormel_web_lib(PkgConfig::STB INCLUDES "${VORMEL_SYSTEM_HEADERS}/stb" LIBS vormel_web_stb)
add_library(vormel_web_tinygltf STATIC ${PROJECT_SOURCE_DIR}/runtime/browser/tinygltf_implementation.cpp)
target_include_directories(vormel_web_tinygltf PUBLIC "${VORMEL_SYSTEM_HEADERS}" "${VORMEL_SYSTEM_HEADERS}/stb")
target_compile_options(vormel_web_tinygltf PRIVATE -w)
vormel_web_lib(TinyGLTF::TinyGLTF INCLUDES "${VORMEL_SYSTEM_HEADERS};${VORMEL_SYSTEM_HEADERS}/stb" LIBS vormel_web_tinygltf)
# The picture decoders, as on the desktop: libpng (on zlib) and libjpeg-turbo.
vormel_web_lib(PNG::PNG INCLUDES "${P}/include" LIBS "${P}/lib/libpng16.a;${P}/lib/libz.a")
vormel_web_lib(JPEG::JPEG INCLUDES "${P}/include" LIBS "${P}/lib/libjpeg.a")
# The sound decoder: libvorbisfile on libvorbis and libogg.
vormel_web_lib(PkgConfig::VORBISFILE INCLUDES "${P}/include"
  LIBS "${P}/lib/libvorbisfile.a;${P}/lib/libvorbis.a;${P}/lib/libogg.a")
vormel_web_lib(PkgConfig::FREETYPE INCLUDES "${P}/include/freetype2" LIBS "${P}/lib/libfreetype.a;${P}/lib/libz.a")
vormel_web_lib(PkgConfig::IMGUI INCLUDES "${P}/include/imgui;${P}/include/SDL2"
  LIBS "${P}/lib/libimgui.a;PkgConfig::FREETYPE;SDL2::SDL2")
set(BULLET_INCLUDE_DIRS "${P}/include/bullet")
set(BULLET_LIBRARIES "${P}/lib/libBulletDynamics.a;${P}/lib/libBulletCollision.a;${P}/lib/libLinearMath.a")
set(RECAST_INCLUDE_DIR "${P}/include/recastnavigation" CACHE PATH "" FORCE)
set(RECAST_LIB "${P}/lib/libRecast.a" CACHE FILEPATH "" FORCE)
set(DETOUR_LIB "${P}/lib/libDetour.a" CACHE FILEPATH "" FORCE)
set(DETOUR_CROWD_LIB "${P}/lib/libDetourCrowd.a" CACHE FILEPATH "" FORCE)
