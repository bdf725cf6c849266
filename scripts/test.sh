#!/usr/bin/env bash
# Builds and runs every test in the normal, the release and the sanitizer configuration.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc)"
for config in normal release sanitize; do
  echo "== $config build"
  "$root/scripts/build.sh" "$config"
  case "$config" in
    normal) dir="$root/build" ;;
    release) dir="$root/build-release" ;;
    sanitize) dir="$root/build-sanitize" ;;
  esac
  echo "== $config tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
