#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_ttf with FreeType, SDL2_mixer, SDL2_image, SQLite)
# from Debian's source packages with Debian's emscripten, into <build>/libs/prefix. Box2D is not among them:
# both builds compile it with the game (box2d/Box2D.cmake), so its float results are the same on both.
#   web/build-libs.sh [build-dir]      (default: build-web)
# The machine's own apt configuration is left alone: the source entries are made from its configured
# Debian sources in a private list, and apt's lists and cache live under <build>/libs/apt. A library whose
# installed result exists is skipped, so a second run costs seconds.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-web}")"
libs="$build/libs"
prefix="$libs/prefix"
jobs="$(nproc)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

for tool in emcc emcmake emar cmake tclsh; do
    command -v "$tool" >/dev/null 2>&1 || { echo "build-libs: $tool is missing (see packages.txt)" >&2; exit 1; }
done
mkdir -p "$prefix/lib" "$prefix/include"

log() { echo "build-libs: $*"; }

# fetch_source PACKAGE: the unpacked Debian source package (tools/debian-source.sh).
source "$root/tools/debian-source.sh"

cmake_lib() {  # cmake_lib SOURCE-DIR NAME cmake-args...
    local dir="$1" name="$2"
    shift 2
    local bdir="$libs/build/$name"
    # A build folder made for another copy of the source (libraries copied from another build) starts afresh.
    if [ -f "$bdir/CMakeCache.txt" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$dir" "$bdir/CMakeCache.txt"; then
        rm -rf "$bdir"
    fi
    emcmake cmake -S "$dir" -B "$bdir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$libs/$name.configure.log" 2>&1 ||
        { tail -30 "$libs/$name.configure.log" >&2; exit 1; }
    cmake --build "$bdir" -j "$jobs" >"$libs/$name.build.log" 2>&1 || { tail -30 "$libs/$name.build.log" >&2; exit 1; }
    cmake --install "$bdir" >>"$libs/$name.build.log" 2>&1 || { tail -30 "$libs/$name.build.log" >&2; exit 1; }
}

have() { [ -f "$prefix/lib/$1" ]; }

# Configuring under emscripten is slow (each check compiles and links), so libraries that do not depend on
# each other are configured and built side by side: first SDL2, FreeType and SQLite, then the SDL
# add-ons. Each one's output goes to its log under <build>/libs.
# SDL's GLES2 renderer is patched to point its vertex attributes once per vertex layout rather than once
# per draw (web/sdl2-vertex-pointers.patch); a library built without this patch is built again.
sdl_patch="$root/web/sdl2-vertex-pointers.patch"
sdl_patch_hash="$(sha256sum "$sdl_patch" | cut -d' ' -f1)"
build_sdl2() {
    local dir
    dir="$(fetch_source libsdl2)"
    if [ "$(cat "$dir/.patched" 2>/dev/null)" != "$sdl_patch_hash" ]; then
        # Another version of the patch: start again from the unpacked source.
        if [ -f "$dir/.patched" ]; then rm -rf "$dir"; dir="$(fetch_source libsdl2)"; fi
        patch -d "$dir" -p1 --forward --batch --no-backup-if-mismatch -i "$sdl_patch" >"$libs/sdl2.patch.log" 2>&1 ||
            { cat "$libs/sdl2.patch.log" >&2; exit 1; }
        echo "$sdl_patch_hash" >"$dir/.patched"
    fi
    cmake_lib "$dir" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    echo "$sdl_patch_hash" >"$prefix/lib/libSDL2.patch"
}
build_freetype() {
    cmake_lib "$(fetch_source freetype)" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# SQLite runs only as the store opens and writes, never in a frame: built for size (the page downloads it
# before its first frame), without the parts the game never calls (a missing function fails the link).
sqlite_flags=(-Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_AUTHORIZATION
    -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_JSON -DSQLITE_OMIT_GET_TABLE
    -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_EXPLAIN)
build_sqlite() {
    local dir amal="$libs/build/sqlite3"
    dir="$(fetch_source sqlite3)"
    mkdir -p "$amal"
    if [ ! -f "$amal/sqlite3.c" ]; then
        # The amalgamation is generated on the host by SQLite's own makefile (tclsh).
        (cd "$amal" && "$dir/configure" --disable-tcl >"$libs/sqlite3.configure.log" 2>&1 &&
            make -j "$jobs" sqlite3.c >"$libs/sqlite3.build.log" 2>&1) ||
            { tail -n 30 "$libs/sqlite3.configure.log" "$libs/sqlite3.build.log" >&2 2>/dev/null; exit 1; }
    fi
    emcc "${sqlite_flags[@]}" -c "$amal/sqlite3.c" -o "$amal/sqlite3.o"
    cp "$amal/sqlite3.h" "$prefix/include/"
    emar rcs "$prefix/lib/libsqlite3.a" "$amal/sqlite3.o"
    echo "${sqlite_flags[*]}" >"$prefix/lib/libsqlite3.flags"
}
sdl_args=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
build_sdl2_ttf() {
    cmake_lib "$(fetch_source libsdl2-ttf)" sdl2-ttf "${sdl_args[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
        -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
}
build_sdl2_mixer() {
    # The game hands the mixer ready PCM (the engine decodes the voices itself), so WAV alone is enough.
    cmake_lib "$(fetch_source libsdl2-mixer)" sdl2-mixer "${sdl_args[@]}" -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF
}
build_sdl2_image() {
    cmake_lib "$(fetch_source libsdl2-image)" sdl2-image "${sdl_args[@]}" -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
}

run_group() {  # run_group "library-file builder" ...
    local pids=() names=() entry file fn failed=0 i
    for entry in "$@"; do
        file="${entry%% *}"
        fn="${entry##* }"
        have "$file" && continue
        log "building ${fn#build_}"
        "$fn" &
        pids+=("$!")
        names+=("${fn#build_}")
    done
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}" || { echo "build-libs: ${names[$i]} failed (logs in $libs)" >&2; failed=1; }
    done
    [ "$failed" = 0 ] || exit 1
}

if [ "$(cat "$prefix/lib/libSDL2.patch" 2>/dev/null)" != "$sdl_patch_hash" ]; then rm -f "$prefix/lib/libSDL2.a"; fi
# A SQLite built with other options than these is built again.
if [ "$(cat "$prefix/lib/libsqlite3.flags" 2>/dev/null)" != "${sqlite_flags[*]}" ]; then rm -f "$prefix/lib/libsqlite3.a"; fi
# A Box2D of an earlier version of this script must not shadow the one built with the game.
rm -rf "$prefix/include/box2d" "$prefix/lib/libbox2d.a" "$prefix/lib/cmake/box2d"
# The sources are fetched first, one at a time (apt's lists and cache are shared).
if ! { have libSDL2.a && have libfreetype.a && have libsqlite3.a && have libSDL2_ttf.a &&
        have libSDL2_mixer.a && have libSDL2_image.a; }; then
    for pkg in libsdl2 freetype sqlite3 libsdl2-ttf libsdl2-mixer libsdl2-image; do fetch_source "$pkg" >/dev/null; done
fi
run_group "libSDL2.a build_sdl2" "libfreetype.a build_freetype" "libsqlite3.a build_sqlite"
run_group "libSDL2_ttf.a build_sdl2_ttf" "libSDL2_mixer.a build_sdl2_mixer" "libSDL2_image.a build_sdl2_image"
log "libraries ready in $prefix"
