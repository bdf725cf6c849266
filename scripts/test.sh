#!/usr/bin/env bash
# Builds and runs every test in the normal and the sanitizer configuration.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc)"
for config in normal sanitize; do
  echo "== $config build"
  "$root/scripts/build.sh" "$config"
  dir="$root/build"; [ "$config" = sanitize ] && dir="$root/build-sanitize"
  echo "== $config tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
