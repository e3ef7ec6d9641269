#!/usr/bin/env bash
# The Linux install as a player or a packager gets it: `cmake --install` of the release build
# into a temporary prefix, moved elsewhere and run from another folder with the source tree and
# the build folder out of reach; the menu entry and the metainfo validated; then the Debian
# package made with CPack installed with dpkg -i, run, and removed without a trace.
#   scripts/install_check.sh          all of it (the .deb part needs root or sudo)
#   scripts/install_check.sh --no-deb only the prefix install
set -euo pipefail
start=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$root/build-release
app_id=net.zogbim.ZogBim
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
fail() { echo "install check: $*" >&2; exit 1; }
say() { printf '\n== %s\n' "$*"; }

packages=(desktop-file-utils appstream dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

say "release build"
cmake --preset release >/dev/null
cmake --build --preset release

work=$(mktemp -d)
away=""
cleanup() {
  [ -n "$away" ] && [ -d "$away" ] && mv "$away" "$build"
  rm -rf "$work"
}
trap cleanup EXIT

say "install into a prefix, then move it"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
p=$work/moved
for f in bin/zogbim share/zogbim/assets/manifest.json share/applications/$app_id.desktop \
         share/metainfo/$app_id.metainfo.xml share/icons/hicolor/256x256/apps/$app_id.png \
         share/icons/hicolor/16x16/apps/$app_id.png share/doc/zogbim/copyright share/doc/zogbim/LICENSE.md; do
  [ -e "$p/$f" ] || fail "the install lacks $f"
done
grep -qF "$root" "$p/bin/zogbim" && fail "the installed program holds the source path $root"

desktop-file-validate "$p/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$p/share/metainfo/$app_id.metainfo.xml"

# Out of reach: no ZB_ASSETS, the build folder renamed, a working folder of its own.
away=$build.away-$$
mv "$build" "$away"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && env -u ZB_ASSETS SDL_AUDIODRIVER=dummy "$p/bin/zogbim" --headless --seed 1 --frames 240 \
  --save-dir "$work/save" --screenshot "$work/shot.png" --at-frame 200 >/dev/null 2>"$work/stderr") ||
  { cat "$work/stderr" >&2; fail "the moved install did not run"; }
[ -s "$work/shot.png" ] || fail "the moved install drew no picture"
mv "$away" "$build"
away=""
echo "the moved install ran and drew $(stat -c %s "$work/shot.png") bytes of picture"

[ "${1:-}" = "--no-deb" ] && { echo "install check: passed in $((SECONDS - start)) s"; exit 0; }

say "the Debian package"
dpkg-query -W zogbim >/dev/null 2>&1 && fail "a zogbim package is installed already; remove it first"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/zogbim_*.deb | head -n 1)
dpkg-deb --info "$deb" | grep -E "Package|Version|Depends"
as_root dpkg -i "$deb" >/dev/null
removed=0
remove() { [ $removed -eq 1 ] || as_root dpkg -r zogbim >/dev/null; removed=1; }
trap 'remove; cleanup' EXIT
files=$(dpkg -L zogbim)
(cd "$work/elsewhere" && env -u ZB_ASSETS SDL_AUDIODRIVER=dummy zogbim --headless --seed 2 --frames 120 \
  --save-dir "$work/save-deb" >/dev/null 2>"$work/stderr") || { cat "$work/stderr" >&2; fail "the packaged program did not run"; }
zogbim --version
remove
dpkg-query -W -f='${Status}' zogbim 2>/dev/null | grep -q "install ok installed" && fail "the package is still installed"
left=""
while read -r f; do
  [ -f "$f" ] && left+=" $f"
done <<< "$files"
[ -z "$left" ] || fail "files left after removal:$left"
[ -e /usr/share/zogbim ] && fail "/usr/share/zogbim is left after removal"
echo "install check: passed in $((SECONDS - start)) s"
