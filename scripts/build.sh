#!/usr/bin/env bash
# Configures and builds one configuration, with warnings as errors:
# build.sh normal|release|sanitize
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
config="${1:-normal}"
case "$config" in
  normal) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  release) dir="$root/build-release"; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir="$root/build-sanitize"; flags=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON -DQUILLMERE_BUILD_BENCH=OFF) ;;
  *) echo "usage: build.sh normal|release|sanitize" >&2; exit 2 ;;
esac
jobs="$(nproc)"
cmake -S "$root" -B "$dir" -G Ninja -DQUILLMERE_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
