#!/usr/bin/env bash
# Builds the Windows flavour (64-bit) with Debian's mingw-w64: SDL2 and libsodium from Debian's
# own source packages (once, cached outside the checkout; later runs reuse them), then the game,
# linked statically, and the zip a Windows player unpacks and runs:
#   build-windows/zogbim.exe
#   build-windows/zogbim-windows-x64.zip
#
#   scripts/windows.sh            build (deps only when missing)
#   scripts/windows.sh --deps     rebuild SDL2 and libsodium too
set -euo pipefail
start=$SECONDS

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-windows
deps=${ZB_WINDOWS_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zogbim/windows-deps}
prefix=$deps/prefix
toolchain=$root/scripts/mingw-w64-x86_64.cmake
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

rebuild_deps=0
for arg in "$@"; do
  case $arg in
    --deps) rebuild_deps=1 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "scripts/windows.sh: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

script=scripts/windows.sh
# shellcheck source=scripts/debian_sources.sh
. "$root/scripts/debian_sources.sh"

# --- tools -----------------------------------------------------------------------------------
apt_install gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
  binutils-mingw-w64-x86-64 cmake ninja-build make dpkg-dev zip autoconf automake libtool \
  wine wine64 xvfb xauth xdotool python3 \
  libstb-dev libsimpleini-dev nlohmann-json3-dev libcli11-dev

# --- C libraries from Debian's source packages ---------------------------------------------------
if [ $rebuild_deps -eq 1 ]; then rm -rf "$deps"; fi
mkdir -p "$deps/src" "$prefix"

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  say "building SDL2 for Windows"
  src=$(source_of libsdl2)
  cmake -S "$src" -B "$deps/build-sdl2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF >/dev/null
  cmake --build "$deps/build-sdl2" -j "$jobs" >/dev/null
  cmake --install "$deps/build-sdl2" >/dev/null
fi

if [ ! -f "$prefix/lib/libsodium.a" ]; then
  say "building libsodium for Windows"
  src=$(source_of libsodium)
  # Debian's source has no generated configure script.
  [ -x "$src/configure" ] || (cd "$src" && autoreconf -fi >/dev/null 2>&1)
  rm -rf "$deps/build-sodium" && mkdir -p "$deps/build-sodium"
  (cd "$deps/build-sodium" &&
    "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static \
      --disable-ssp CC=x86_64-w64-mingw32-gcc-posix CFLAGS=-O2 >/dev/null &&
    make -j "$jobs" >/dev/null && make install >/dev/null)
fi

# --- the game --------------------------------------------------------------------------------
say "building the game for Windows"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DZB_WINDOWS_DEPS="$prefix" -DZB_TESTS=OFF -DZB_BENCH=OFF >/dev/null
cmake --build "$out" -j "$jobs"

say "packing the zip"
stage=$out/zip/zogbim
rm -rf "$out/zip" "$out/zogbim-windows-x64.zip"
mkdir -p "$stage/licenses"
cp "$out/zogbim.exe" "$stage/"
cp -r "$root/assets" "$stage/assets"
cp "$root/packaging/windows/README.txt" "$stage/README.txt"
cp "$root/assets/LICENSE.md" "$stage/licenses/assets.md"
cp "$(find "$deps/src" -maxdepth 2 -path '*libsdl2-*/LICENSE.txt' | head -n 1)" "$stage/licenses/SDL2.txt"
cp "$(find "$deps/src" -maxdepth 2 -path '*libsodium-*/LICENSE' | head -n 1)" "$stage/licenses/libsodium.txt"
# mingw-w64's runtime and GCC's C++ library are linked in (GCC's runtime library exception).
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix/copyright "$stage/licenses/gcc-runtime.txt"
(cd "$out/zip" && zip -qr "$out/zogbim-windows-x64.zip" zogbim)
say "done: $out/zogbim-windows-x64.zip ($(du -h "$out/zogbim-windows-x64.zip" | cut -f1)) in $((SECONDS - start)) s"
