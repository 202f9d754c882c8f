#!/usr/bin/env bash
# Builds the libraries the browser game links (SDL2, Bullet, Recast/Detour with DetourCrowd,
# SQLite, Dear ImGui, zlib, libpng, libjpeg-turbo, FreeType, libogg, libvorbis) with
# emscripten from Debian's source packages of the versions the desktop links, each once into
# a cache outside the clone:
#   ${VORMEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vormel-web}/<package>-<version>/
# and gathered into prefix-<key of the set>/ there.
# Sources come through `apt-get source` with a sources list and state folder of our own
# (deb-src lines for the release the machine runs); the machine's apt setup is not touched.
# Prints that prefix folder on its last line. Header-only libraries (nlohmann-json, GLM, stb,
# tinygltf) are not built: the browser build reads the installed -dev packages' headers.
set -euo pipefail
CACHE=${VORMEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vormel-web}
JOBS=${VORMEL_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's JavaScript tools need Debian's acorn
mkdir -p "$CACHE"
CACHE=$(cd "$CACHE" && pwd)
APT="$CACHE/apt"
CODENAME=$(. /etc/os-release && echo "$VERSION_CODENAME")
LIBS=(zlib libpng1.6 libjpeg-turbo freetype libsdl2 bullet recastnavigation sqlite3 imgui libogg libvorbis)
# Optimisation, by what a library does: Bullet and Recast/Detour run in every frame of the
# game step, so they are built for speed (-O3); the others run while loading, saving,
# drawing text and mixing sound, and most of the download is theirs, so they are built for
# size (-Os: the whole program at -Os made the game step ten times slower, these libraries
# at -Os cost it nothing measurable; docs/web.md has the figures).
flags_of() {
  case "$1" in
    bullet|recastnavigation) echo "-O3" ;;
    *) echo "-Os" ;;
  esac
}
# The revision of a library's build recipe here, where it changed since its first build.
declare -A RECIPE=([zlib]=r2 [libpng1.6]=r2 [libjpeg-turbo]=r2 [freetype]=r2 [libsdl2]=r2 [sqlite3]=r2
  [imgui]=r3 [libogg]=r2 [libvorbis]=r2)

# The Debian archive the machine's own sources name (first deb line), for deb-src lines.
archive_uri() {
  local uri
  uri=$(grep -h -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
        grep -v security | head -1 | sed -E 's/^URIs: *//; s/^deb (\[[^]]*\] )?//; s/ .*//')
  echo "$uri"
}

apt_private() {
  apt-get -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User="$(id -un)" -qq "$@"
}

prepare_apt() {
  [ -f "$APT/updated" ] && return 0
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
  local main security
  main=$(archive_uri)
  security=${main%/debian}/debian-security
  {
    echo "deb-src $main $CODENAME main"
    echo "deb-src $main $CODENAME-updates main"
    echo "deb-src $security $CODENAME-security main"
  } > "$APT/sources.list"
  apt_private update
  touch "$APT/updated"
}

# The version of the source package that the installed binary package came from.
version_of() {
  case "$1" in
    zlib) dpkg-query -W -f='${source:Version}' zlib1g ;;
    libpng1.6) dpkg-query -W -f='${source:Version}' libpng16-16 ;;
    libjpeg-turbo) dpkg-query -W -f='${source:Version}' libjpeg62-turbo ;;
    freetype) dpkg-query -W -f='${source:Version}' libfreetype6 ;;
    libsdl2) dpkg-query -W -f='${source:Version}' libsdl2-dev ;;
    bullet) dpkg-query -W -f='${source:Version}' libbullet-dev ;;
    recastnavigation) dpkg-query -W -f='${source:Version}' librecast-dev ;;
    sqlite3) dpkg-query -W -f='${source:Version}' libsqlite3-dev ;;
    imgui) dpkg-query -W -f='${source:Version}' libimgui-dev ;;
    libogg) dpkg-query -W -f='${source:Version}' libogg-dev ;;
    libvorbis) dpkg-query -W -f='${source:Version}' libvorbis-dev ;;
  esac
}

# Unpacks the source package NAME=VERSION into $2 (patches applied).
fetch_source() {
  local name=$1 version=$2 dest=$3 work
  work=$(mktemp -d "$CACHE/src.XXXXXX")
  # The installed version where the archive still has it, else the archive's (a newer patch level
  # of the same release); the .dsc names the one built.
  (cd "$work" && { apt_private source "$name=$version" >/dev/null 2>&1 ||
     apt_private source "$name" >/dev/null 2>&1 ||
     { prepare_apt_refresh && apt_private source "$name" >/dev/null; }; })
  basename "$(ls "$work"/*.dsc)" .dsc > "$work/built-from"
  local dir
  dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
  rm -rf "$dest"
  mv "$dir" "$dest"
  mv "$work/built-from" "$dest/.built-from"
  rm -rf "$work"
}
prepare_apt_refresh() { rm -f "$APT/updated"; prepare_apt; }

cmake_lib() {  # source folder, prefix, cmake flags...
  local src=$1 prefix=$2
  shift 2
  emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS_RELEASE="$FLAGS -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="$FLAGS -DNDEBUG" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@" >/dev/null
  cmake --build "$src/build-web" -j"$JOBS" >/dev/null
  cmake --install "$src/build-web" >/dev/null
}

build_one() {
  local name=$1 src=$2 p=$3
  case "$name" in
    zlib)
      (cd "$src" && CFLAGS="$FLAGS" emconfigure ./configure --static --prefix="$p" >/dev/null &&
        emmake make -j"$JOBS" libz.a >/dev/null && emmake make install >/dev/null) ;;
    libpng1.6)
      cmake_lib "$src" "$p" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
        -DZLIB_ROOT="$PREFIX" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    libjpeg-turbo)
      cmake_lib "$src" "$p" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 ;;  # wasm32: CMake's size probe misreads wasm objects
    freetype)
      # Only the modules the game's TrueType faces need, so the others (CFF, Type 1, bitmap
      # and PostScript hinting, SDF, ...) are not linked: the TrueType driver and its tables,
      # the glyph names, the auto-hinter (the interface draws with light hinting) and the
      # anti-aliasing rasteriser.
      cat > "$src/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
      cmake_lib "$src" "$p" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    libsdl2)
      cmake_lib "$src" "$p" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DSDL_PTHREADS=OFF ;;
    bullet)
      cmake_lib "$src" "$p" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
        -DUSE_DOUBLE_PRECISION=OFF -DBULLET2_MULTITHREADING=OFF -DINSTALL_LIBS=ON \
        -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF ;;
    recastnavigation)
      cmake_lib "$src" "$p" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF ;;
    libogg)  # wasm32's integer sizes given: CMake's size probe misreads wasm objects
      cmake_lib "$src" "$p" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF -DHAVE_INT16_SIZE=TRUE -DINT16_SIZE=2 \
        -DHAVE_UINT16_SIZE=TRUE -DUINT16_SIZE=2 -DHAVE_INT32_SIZE=TRUE -DINT32_SIZE=4 -DHAVE_UINT32_SIZE=TRUE \
        -DUINT32_SIZE=4 -DHAVE_INT64_SIZE=TRUE -DINT64_SIZE=8 ;;
    libvorbis)
      cmake_lib "$src" "$p" -DBUILD_TESTING=OFF ;;
    sqlite3)
      # The single-file amalgamation is generated by the source tree's own tools (host compiler, tclsh).
      (cd "$src" && mkdir -p host && cd host && ../configure >/dev/null && make -j"$JOBS" sqlite3.c >/dev/null)
      mkdir -p "$p/lib" "$p/include"
      # Without what the store does not use (JSON functions, shared cache, progress
      # callbacks, deprecated calls, column type names), as SQLite's guide to smaller builds
      # gives these options for the amalgamation.
      emcc $FLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
        -DSQLITE_OMIT_JSON -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DEPRECATED \
        -DSQLITE_OMIT_DECLTYPE -DSQLITE_DEFAULT_MEMSTATUS=0 \
        -c "$src/host/sqlite3.c" -o "$src/host/sqlite3.o"
      emar rcs "$p/lib/libsqlite3.a" "$src/host/sqlite3.o"
      cp "$src/host/sqlite3.h" "$src/host/sqlite3ext.h" "$p/include/" ;;
    imgui)
      # The core, the SDL2 and OpenGL 3 (GLES 3 / WebGL 2) backends and the FreeType font
      # builder, as the desktop's library has.
      mkdir -p "$p/lib" "$p/include/imgui/backends" "$src/build-web"
      local f objs=()
      for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3 \
               misc/freetype/imgui_freetype; do
        em++ $FLAGS -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -I"$PREFIX/include/SDL2" -I"$PREFIX/include/freetype2" \
          -c "$src/$f.cpp" -o "$src/build-web/$(basename "$f").o"
        objs+=("$src/build-web/$(basename "$f").o")
      done
      emar rcs "$p/lib/libimgui.a" "${objs[@]}"
      cp "$src"/*.h "$src"/misc/freetype/imgui_freetype.h "$p/include/imgui/"
      cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$p/include/imgui/backends/" ;;
  esac
}

# The libraries are installed, each in its own folder keyed by its version and recipe, and
# gathered by links into one prefix named after that set of folders, so the build sees one
# prefix, and clones whose recipes differ (sharing the cache) never link each other's builds.
folder_of() {
  local version
  version=$(version_of "$1")
  echo "$1-${version#*:}${RECIPE[$1]:+-${RECIPE[$1]}}"
}
PREFIX="$CACHE/prefix-$(for name in "${LIBS[@]}"; do folder_of "$name"; done | sha1sum | cut -c1-12)"
mkdir -p "$PREFIX"
for name in "${LIBS[@]}"; do
  p="$CACHE/$(folder_of "$name")"
  version=$(version_of "$name")
  FLAGS=$(flags_of "$name")
  if [ ! -f "$p/.built" ]; then
    echo "build_libraries: building $name $version into $p" >&2
    prepare_apt
    rm -rf "$p" "$CACHE/src-$name"
    fetch_source "$name" "$version" "$CACHE/src-$name"
    build_one "$name" "$CACHE/src-$name" "$p"
    cp "$CACHE/src-$name/.built-from" "$p/.built"
    rm -rf "$CACHE/src-$name"
  fi
  cp -rs --remove-destination "$p"/. "$PREFIX"/ 2>/dev/null || cp -rs -f "$p"/. "$PREFIX"/
  rm -f "$PREFIX/.built"
done
echo "$PREFIX"
