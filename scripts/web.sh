#!/usr/bin/env bash
# Builds the game for web browsers (WebAssembly + WebGL 2) into build-web/, or serves that build.
#   scripts/web.sh            build build-web/index.html and what it loads
#   scripts/web.sh --serve    build, then serve build-web/ on http://127.0.0.1:8080 (PORT=... to change),
#                             brotli or gzip as the browser accepts
# SDL2, Bullet and Dear ImGui are compiled for the web from Debian's own source packages, at the
# versions the desktop build links; the compiled libraries stay in build-web/deps, so later runs
# only rebuild the game.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-web"
deps="$out/deps"
jobs=${WEB_JOBS:-$(nproc)}

serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

fail() { echo "web.sh: $*" >&2; exit 1; }
step() { echo "web.sh: $*" >&2; }

scripts/setup.sh --web
command -v emcc >/dev/null || fail "emcc is missing (the emscripten package; scripts/setup.sh installs it)"
# Debian's node does not look in Debian's own module folder, where emcc's optimiser finds acorn.
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

# --- Debian source packages, pinned to the installed desktop libraries -------------------------
apt_dir="$deps/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=$(id -un)")

# The deb-src line of the archive this machine installs from (its first Debian entry).
archive_uri() {
  local uri=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri=$(awk 'tolower($1)=="uris:" {print $2; exit}' /etc/apt/sources.list.d/*.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
  fi
  echo "$uri"
}

# source package name and version of an installed binary package
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null; }

# fetch_source <binary package>: unpacks its source package under $deps/src, prints the folder.
fetch_source() {
  local pinned name version folder
  pinned=$(source_of "$1") || fail "$1 is not installed (scripts/setup.sh --web installs it)"
  name=${pinned%%=*}; version=${pinned#*=}
  folder="$deps/src/$name-$version"
  if [ ! -f "$folder/.unpacked" ]; then
    if [ ! -f "$apt_dir/lists/.updated" ]; then
      local uri suite
      uri=$(archive_uri)
      [ -n "$uri" ] || fail "cannot tell which Debian archive this machine uses (no URIs in /etc/apt/sources.list*)"
      suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
      mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none"
      echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" >"$apt_dir/sources.list"
      step "reading the source index of $uri $suite"
      timeout 300 apt-get "${apt_opts[@]}" -qq update || fail "apt-get update of the source index failed"
      touch "$apt_dir/lists/.updated"
    fi
    step "fetching the source of $name $version"
    rm -rf "$folder" "$deps/src/dl-$name"
    mkdir -p "$deps/src/dl-$name"
    (cd "$deps/src/dl-$name" && timeout 600 apt-get "${apt_opts[@]}" -qq source --download-only "$name=$version") \
      || fail "cannot download the source package $name $version (is it still in the archive?)"
    # apt checked the files against the signed index; unpack with Debian's patches applied.
    (cd "$deps/src/dl-$name" && dpkg-source --no-check -x ./*.dsc "$folder" >/dev/null) \
      || fail "cannot unpack the source package $name $version"
    rm -rf "$deps/src/dl-$name" "$deps/src/"*.orig.tar.*
    touch "$folder/.unpacked"
  fi
  echo "$folder"
}

prefix="$deps/prefix"
mkdir -p "$prefix/include" "$prefix/lib"

# Each library is built once per version: a stamp file names what is in the prefix.
built() { [ -f "$deps/stamps/$1" ]; }
mark() { mkdir -p "$deps/stamps"; touch "$deps/stamps/$1"; }

emflags="-O2"

# cmake_library <label> <folder> <source> <targets, or "" for all> <configure options...>
cmake_library() {
  local label=$1 name=$2 src=$3 targets=$4
  shift 4
  step "building $label for the web"
  rm -rf "$deps/build/$name"
  timeout 1800 emcmake cmake -S "$src" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$deps/$name-configure.log" 2>&1 \
    || fail "configuring $label failed; see $deps/$name-configure.log"
  # shellcheck disable=SC2086 # the targets are words
  timeout 1800 cmake --build "$deps/build/$name" -j"$jobs" ${targets:+--target $targets} >"$deps/$name-build.log" 2>&1 \
    || fail "building $label failed; see $deps/$name-build.log"
}

build_sdl() {
  local pinned; pinned=$(source_of libsdl2-dev)
  built "sdl-$pinned" && return
  local src; src=$(fetch_source libsdl2-dev)
  cmake_library "SDL2 ($pinned)" sdl "$src" "" -DCMAKE_C_FLAGS="$emflags" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --install "$deps/build/sdl" >/dev/null || fail "installing SDL2 into $prefix failed"
  mark "sdl-$pinned"
}

build_bullet() {
  local pinned; pinned=$(source_of libbullet-dev)
  built "bullet-$pinned" && return
  local src; src=$(fetch_source libbullet-dev)
  cmake_library "Bullet ($pinned)" bullet "$src" "BulletDynamics BulletCollision LinearMath" \
    -DCMAKE_CXX_FLAGS="$emflags" -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$deps/build/bullet" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  mark "bullet-$pinned"
}

# Dear ImGui with its SDL2 and OpenGL 3 back ends, the way Debian builds it: stb's rect packer and
# font rasteriser come from Debian's stb headers, compiled here once (libstb on the desktop).
build_imgui() {
  local pinned; pinned=$(source_of libimgui-dev)
  built "imgui-$pinned" && return
  local src; src=$(fetch_source libimgui-dev)
  step "building Dear ImGui ($pinned) for the web"
  local obj="$deps/build/imgui"
  rm -rf "$obj"; mkdir -p "$obj" "$prefix/include/imgui/backends"
  local defs=(-DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION "-DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>"
              -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION "-DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>")
  local files=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp
               backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp)
  local pids=() f
  for f in "${files[@]}"; do
    em++ $emflags -std=c++17 "${defs[@]}" -I"$src" -I"$prefix/include/SDL2" -I"$out/include" \
      -c "$src/$f" -o "$obj/$(basename "${f%.cpp}").o" >>"$deps/imgui-build.log" 2>&1 &
    pids+=($!)
  done
  for f in "${pids[@]}"; do wait "$f" || fail "building Dear ImGui failed; see $deps/imgui-build.log"; done
  cat >"$obj/stb.c" <<'EOF'
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
EOF
  emcc $emflags -I"$out/include" -c "$obj/stb.c" -o "$obj/stb.o" >>"$deps/imgui-build.log" 2>&1 \
    || fail "building stb failed; see $deps/imgui-build.log"
  rm -f "$prefix/lib/libimgui.a" "$prefix/lib/libstb.a"
  emar rcs "$prefix/lib/libimgui.a" "$obj"/imgui*.o
  emar rcs "$prefix/lib/libstb.a" "$obj/stb.o"
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  mark "imgui-$pinned"
}

# Header-only libraries come straight from the installed Debian headers, each alone in a folder of
# links, so the compiler never sees the rest of /usr/include (the host's C library).
link_headers() {
  mkdir -p "$out/include"
  local h
  for h in glm nlohmann stb CLI; do
    [ -e "/usr/include/$h" ] || fail "/usr/include/$h is missing (scripts/setup.sh --web installs it)"
    ln -sfn "/usr/include/$h" "$out/include/$h"
  done
  # emcc's bundled C++ library has coroutines only under std::experimental; the compiler finds
  # them there, and the game's code names them in std.
  cat >"$out/include/coroutine" <<'EOF'
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
EOF
  # The renderer's GL types and names come from Khronos's core header (Debian's copy).
  mkdir -p "$out/include/GL"
  [ -f /usr/include/GL/glcorearb.h ] || fail "/usr/include/GL/glcorearb.h is missing (scripts/setup.sh --web installs it)"
  ln -sfn /usr/include/GL/glcorearb.h "$out/include/GL/glcorearb.h"
  # The desktop code includes stb's headers by their bare names.
  for h in /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h; do
    ln -sfn "$h" "$out/include/$(basename "$h")"
  done
}

start=$(date +%s)
link_headers
build_sdl
build_bullet
build_imgui
step "libraries ready ($(( $(date +%s) - start )) s)"

# --- The game --------------------------------------------------------------------------------
game="$out/game"
# The web preset names build-web/game, the libraries' $prefix and the headers of $out/include.
timeout 900 emcmake cmake --preset web >"$out/configure.log" 2>&1 \
  || fail "configuring the game failed; see $out/configure.log"
timeout 2400 cmake --build --preset web -j"$jobs" >"$out/build.log" 2>&1 \
  || { grep -m5 -B2 -A8 "error" "$out/build.log" >&2 || true; fail "building the game failed; see $out/build.log"; }
for f in citybus.js citybus.wasm citybus.data; do
  [ -s "$game/app/$f" ] || fail "the build made no $f"
  cp "$game/app/$f" "$out/$f"
done
cp app/web/index.html app/web/manifest.webmanifest app/web/icon.svg "$out/"
# The service worker's cache is named after the build: a new build's worker replaces the old
# cache, and the same build leaves a player's cache alone.
build_id=$(cat "$out/index.html" "$out/citybus.js" "$out/citybus.wasm" "$out/citybus.data" app/web/manifest.webmanifest \
             app/web/icon.svg app/web/sw.js | sha256sum | cut -c1-16)
sed "s/@BUILD_ID@/$build_id/" app/web/sw.js >"$out/sw.js"
# Sent compressed by any server that serves a file's .br or .gz copy (scripts/web-serve.mjs does).
node scripts/web-serve.mjs compress "$out" || fail "compressing the build's files failed"
step "built $out/index.html (build $build_id) in $(( $(date +%s) - start )) s"

if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  exec node scripts/web-serve.mjs serve "$out" "$port"
fi
