#!/usr/bin/env bash
# Builds the fuzz configuration with clang (build-fuzz/) and runs one libFuzzer target over
# its corpus for a number of seconds: fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]
# TARGET is a name of fuzz/CMakeLists.txt (remote_config_document, scene_loader, save_file,
# preferences, scenario). New inputs go to build-fuzz/corpus/TARGET; the checked-in seeds in
# fuzz/corpus/TARGET are only read. Any finding (a crash, a broken check, a sanitizer
# report, a leak, an input slower than 25 s) ends the run with a non-zero status and leaves
# the input in build-fuzz/findings/TARGET.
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
"$root/scripts/build.sh" fuzz >/dev/null
seeds="$root/fuzz/corpus/$target"
work="$dir/corpus/$target"
findings="$dir/findings/$target"
mkdir -p "$work" "$findings"
# A target may have a dictionary of the words its format knows (fuzz/dict/TARGET.dict).
dict=()
[ -f "$root/fuzz/dict/$target.dict" ] && dict=(-dict="$root/fuzz/dict/$target.dict")
# The targets write a file or two for every input, and the store syncs each write to disk:
# on a memory file system the fuzzer runs some twenty times faster.
if [ -z "${QUILLMERE_FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  QUILLMERE_FUZZ_TMPDIR=/dev/shm
fi
exec env TMPDIR="${QUILLMERE_FUZZ_TMPDIR:-${TMPDIR:-/tmp}}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$@" "$work" "$seeds"
