#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit and scenario tests, the same
# again under AddressSanitizer + UBSan, a bounded fuzzing run of each saved-file loader, and the
# browser build's end-to-end test in headless Chromium, the Linux install and
# its Debian package, and the Windows build checked under wine.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    only the normal build's tests, for a quick check while working
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default
[ "${1:-}" = "--quick" ] && exit 0

cmake --preset asan >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1 ctest --preset asan

bash scripts/fuzz.sh "${ZB_FUZZ_SECONDS:-30}"

# The Linux install: a moved prefix runs on its own, the menu entry and metainfo validate, the
# Debian package installs, runs and removes cleanly.
bash scripts/install_check.sh

# The Windows program, cross-built, must play the Linux program's game under wine and draw a window.
windows_start=$SECONDS
bash scripts/windows.sh
python3 scripts/windows_check.py build/zogbim build-windows/zogbim-windows-x64.zip
echo "windows build and check: $((SECONDS - windows_start)) s"

bash web/build.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)
node web/e2e.mjs
