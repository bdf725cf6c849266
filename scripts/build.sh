#!/usr/bin/env bash
# Configures and builds one configuration, with warnings as errors:
# build.sh normal|release|sanitize|sanitize-clang|fuzz
#   sanitize        g++, address and undefined-behaviour sanitizers (float-to-integer overflow too)
#   sanitize-clang  the same with clang
#   fuzz            clang, the libFuzzer targets under fuzz/ with everything instrumented (no tests)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
config="${1:-normal}"
case "$config" in
  normal) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  release) dir="$root/build-release"; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir="$root/build-sanitize"; flags=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON -DQUILLMERE_BUILD_BENCH=OFF) ;;
  sanitize-clang)
    dir="$root/build-sanitize-clang"
    flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON
           -DQUILLMERE_BUILD_BENCH=OFF) ;;
  fuzz)
    dir="$root/build-fuzz"
    flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_FUZZ=ON
           -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF) ;;
  *) echo "usage: build.sh normal|release|sanitize|sanitize-clang|fuzz" >&2; exit 2 ;;
esac
jobs="$(nproc)"
cmake -S "$root" -B "$dir" -G Ninja -DQUILLMERE_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
