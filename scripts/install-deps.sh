#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zog Bim need; only what is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libx11-dev libstb-dev libsimpleini-dev nlohmann-json3-dev libsodium-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 fonts-dejavu-core xvfb xauth xdotool openbox wmctrl x11-apps sox vorbis-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
