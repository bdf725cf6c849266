#!/usr/bin/env bash
# Builds the fuzz configuration with clang (build-fuzz/) and runs one libFuzzer target over
# its corpus for a number of seconds: fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]
# TARGET is a name of fuzz/CMakeLists.txt (remote_config_document). New inputs go to
# build-fuzz/corpus/TARGET; the checked-in seeds in fuzz/corpus/TARGET are only read.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
"$root/scripts/deps.sh"
dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_FUZZ=ON -DQUILLMERE_WERROR=ON \
  -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "fuzz_$target" -j "$(nproc)"
seeds="$root/fuzz/corpus/$target"
work="$dir/corpus/$target"
mkdir -p "$work"
exec "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$@" "$work" "$seeds"
