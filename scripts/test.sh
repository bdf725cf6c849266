#!/usr/bin/env bash
# Builds and runs every test in the normal, the release and the two sanitizer
# configurations (g++ and clang), then runs each fuzz target briefly over its corpus:
# test.sh [FUZZ_SECONDS] (20 by default; 0 skips the fuzzing).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzzSeconds="${1:-20}"
"$root/scripts/deps.sh"
jobs="$(nproc)"
for config in normal release sanitize sanitize-clang; do
  echo "== $config build"
  "$root/scripts/build.sh" "$config"
  case "$config" in
    normal) dir="$root/build" ;;
    release) dir="$root/build-release" ;;
    sanitize) dir="$root/build-sanitize" ;;
    sanitize-clang) dir="$root/build-sanitize-clang" ;;
  esac
  echo "== $config tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
if [ "$fuzzSeconds" -gt 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do
    target="$(basename "$seeds")"
    echo "== fuzz $target ($fuzzSeconds s)"
    log="$root/build-fuzz/fuzz-$target.log"
    mkdir -p "$root/build-fuzz"
    if ! "$root/scripts/fuzz.sh" "$target" "$fuzzSeconds" >"$log" 2>&1; then
      tail -n 100 "$log"
      echo "fuzz target $target has a finding (the input is in build-fuzz/findings/$target)" >&2
      exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
  done
fi
