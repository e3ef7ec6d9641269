#!/usr/bin/env bash
# Builds the libFuzzer targets of src/platform/fuzz/ with the "fuzz" preset (clang, sanitizers)
# and runs each for the given number of seconds (default 30). Exits non-zero on any crash or
# sanitizer report; the failing input is left in build-fuzz/artifacts/.
#   scripts/fuzz.sh [seconds]
set -euo pipefail

seconds="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

targets=()
for source in src/platform/fuzz/*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

cmake --preset fuzz
cmake --build --preset fuzz --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  # The committed seeds (files the game and its tests write) start each run near the
  # interesting inputs; what a run finds is kept in build-fuzz/corpus for the next one.
  corpus="build-fuzz/corpus/$target"
  seeds="src/platform/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  start=$(date +%s)
  log="build-fuzz/$target.log"
  if ! "build-fuzz/$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$target-" > "$log" 2>&1; then
    tail -n 40 "$log"
    exit 1
  fi
  # libFuzzer's last status line: "cov" is the code edges reached, "ft" the features.
  final=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1)
  echo "$target: coverage $(sed -E 's/.*cov: ([0-9]+).*/\1/' <<<"$final") edges," \
       "$(sed -E 's/.*ft: ([0-9]+).*/\1/' <<<"$final") features, $(( $(date +%s) - start ))s"
done
echo "fuzzing passed: ${#targets[@]} targets, ${seconds}s each"
