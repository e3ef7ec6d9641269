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
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  # A start that looks like the real files, so the runs begin near the interesting inputs.
  case "$target" in
    fuzz_secure_map)
      printf '{"highscore":120.0,"games":3.0,"note":"kept","unlocked_character[2]":1.0}' \
        > "$corpus/seed_map.json" ;;
    fuzz_ini_file)
      printf '[zogbim_data]\nac[0] = 1\nhs_v[1] = 120\nhs_t[1] = Zog\nhs_v[2] = 0.5\nhs_t[2] = NO NAME\ntotal_time = 3600\n' \
        > "$corpus/seed_records.ini" ;;
  esac
  echo "== $target for ${seconds}s"
  "build-fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="build-fuzz/artifacts/$target-"
done
echo "fuzzing passed: ${#targets[@]} targets, ${seconds}s each"
