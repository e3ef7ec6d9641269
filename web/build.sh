#!/usr/bin/env bash
# Builds the browser flavour from a fresh Debian machine: installs the tools with apt-get, builds
# SDL2 and libsodium for wasm from Debian's own source packages (once; later runs reuse them),
# then the game itself with emcmake, then web/make_app.py turns it into the page players download:
# build-web/app/ (page, program, two data packages, manifest, icons, service worker, .gz and .br).
#
# Emscripten's own ports (-sUSE_SDL=2) would download their sources, which cannot happen here,
# so the C libraries come from `apt-get source` instead.
#
#   web/build.sh            build (deps only when missing)
#   web/build.sh --deps     rebuild SDL2 and libsodium too
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
# The built C libraries live outside the checkout, so a fresh clone (CI) reuses them.
deps=${ZB_WEB_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zogbim/web-deps}
prefix=$deps/prefix
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

rebuild_deps=0
for arg in "$@"; do
  case $arg in
    --deps) rebuild_deps=1 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "web/build.sh: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

script=web/build.sh
# shellcheck source=scripts/debian_sources.sh
. "$root/scripts/debian_sources.sh"

# --- tools -----------------------------------------------------------------------------------
packages=(emscripten chromium autoconf automake libtool make cmake ninja-build pkg-config dpkg-dev
          libstb-dev libsimpleini-dev nlohmann-json3-dev libcli11-dev
          python3 python3-fonttools python3-pil python3-brotli vorbis-tools)
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
apt_install "${packages[@]}"

# Emscripten's JavaScript passes need Debian's node modules (node-acorn), which a Node.js from
# outside Debian does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- C libraries from Debian's source packages ---------------------------------------------------
mkdir -p "$deps/src" "$prefix"
if [ $rebuild_deps -eq 1 ]; then rm -rf "$deps/src" "$deps/build-sdl2" "$prefix"; mkdir -p "$deps/src" "$prefix"; fi

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  say "building SDL2 for wasm"
  src=$(source_of libsdl2)
  emcmake cmake -S "$src" -B "$deps/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  cmake --build "$deps/build-sdl2" -j "$jobs"
  cmake --install "$deps/build-sdl2"
fi

if [ ! -f "$prefix/lib/libsodium.a" ]; then
  say "building libsodium for wasm"
  src=$(source_of libsodium)
  # The tarball's config.sub predates wasm32; regenerating the build files brings a current one.
  (cd "$src" && autoreconf -fi >/dev/null 2>&1 &&
    emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
      --enable-static --without-pthreads --disable-ssp --disable-asm --disable-pie CFLAGS=-O2 >/dev/null &&
    emmake make -j "$jobs" >/dev/null && emmake make install >/dev/null)
fi

# --- the game --------------------------------------------------------------------------------
say "checking the browser build's number conversions"
em++ -std=c++20 -O2 -Wall -Wextra -sSINGLE_FILE=1 -sENVIRONMENT=node \
  -include "$root/web/compat/charconv_float.h" "$root/web/compat/test_charconv_float.cpp" \
  -o "$deps/test_charconv_float.js"
node "$deps/test_charconv_float.js"

say "building the game for wasm"
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZB_WEB_DEPS="$prefix" \
  -DZB_TESTS=OFF -DZB_BENCH=OFF
cmake --build "$out" -j "$jobs"

for f in zogbim.html zogbim.js zogbim.wasm; do
  [ -f "$out/$f" ] || { echo "web/build.sh: $out/$f was not made" >&2; exit 1; }
done

say "making the page players download"
started=$(date +%s)
# Debian's python3: fontTools, PIL and brotli are its packages.
/usr/bin/python3 "$root/web/make_app.py" --build "$out"
echo "took $(( $(date +%s) - started )) s"
say "done: $out/app/zogbim.html"
