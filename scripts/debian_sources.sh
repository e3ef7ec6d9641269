# shellcheck shell=bash disable=SC2154  # script and deps come from the caller
# Sourced (not run) by the scripts that build a flavour from Debian's packages and from Debian's
# source packages (web/build.sh, scripts/windows.sh). Before sourcing, the caller sets:
#   script   its own name, for messages
#   deps     its cache folder; source packages are unpacked under $deps/src
# and then has:
#   say TEXT                 a heading in the output
#   as_root COMMAND...       runs a command as root (sudo when not root)
#   apt_install PACKAGE...   installs the ones that are missing, after adding a deb-src line if
#                            the machine has none (`apt-get source` needs one)
#   source_of PACKAGE        unpacks a source package under $deps/src once; prints its folder

say() { printf '\n== %s\n' "$*"; }

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

apt_updated=0
apt_update() {
  if [ $apt_updated -eq 0 ]; then as_root apt-get update -q >&2; apt_updated=1; fi
}

has_deb_src() {
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}

# Derives a deb-src line from the machine's own Debian deb lines.
add_deb_src() {
  say "adding a deb-src line for Debian's source packages"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      as_root tee /etc/apt/sources.list.d/zogbim-deb-src.sources >/dev/null
  elif grep -qsE '^deb[[:space:]]' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^deb[[:space:]]/deb-src /' |
      as_root tee /etc/apt/sources.list.d/zogbim-deb-src.list >/dev/null
  else
    echo "$script: found no Debian deb line to derive a deb-src line from" >&2
    return 1
  fi
  apt_updated=0
  apt_update
}

apt_install() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  has_deb_src || add_deb_src || return 1
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    apt_update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

source_of() {
  local package=$1 dir
  dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
  if [ -z "$dir" ]; then
    apt_update
    (cd "$deps/src" && apt-get source -q "$package" >&2) || return 1
    dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
  fi
  [ -n "$dir" ] && echo "$dir"
}
