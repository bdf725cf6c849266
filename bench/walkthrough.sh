#!/usr/bin/env bash
# Times the Pilot walkthrough as a whole process: the runner (build/app/quillmere) plays
# tests/scenarios/pilot_walkthrough.scenario five times on one pinned core; prints the
# median wall time, game seconds per wall second and peak resident memory, and the peak
# resident memory of the runner that exits before making a world (its usage text).
#   bench/walkthrough.sh [BUILD_DIR] [CORE]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
core="${2:-2}"
runner="$build/app/quillmere"
[ -x "$runner" ] || { echo "no runner at $runner (build first: scripts/build.sh normal)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package 'time')" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

measure() {  # measure OUT ARGS...: wall seconds and peak KiB of one run
  local out="$1"; shift
  # /usr/bin/time gives the peak memory; its wall clock counts in hundredths, so the shell's
  # microsecond clock times the run.
  local start="$EPOCHREALTIME"
  /usr/bin/time -v -o "$tmp/time" taskset -c "$core" "$@" >"$out" 2>/dev/null || true
  local end="$EPOCHREALTIME"
  local peak
  peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time")"
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }') $peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$tmp/runs"
for i in 1 2 3 4 5; do
  measure "$tmp/transcript" "$runner" "$root/tests/scenarios/pilot_walkthrough.scenario" >>"$tmp/runs"
  grep -q "Scenario passed" "$tmp/transcript" || { echo "the walkthrough did not pass" >&2; cat "$tmp/transcript" >&2; exit 1; }
done
game="$(tail -n 1 "$tmp/transcript" | sed -n 's/^\[ *\([0-9.]*\)s\].*/\1/p')"
wall="$(awk '{ print $1 }' "$tmp/runs" | median)"
peak="$(awk '{ print $2 }' "$tmp/runs" | median)"
: >"$tmp/bare"
for i in 1 2 3 4 5; do measure /dev/null "$runner" --no-such-option >>"$tmp/bare"; done
bare="$(awk '{ print $2 }' "$tmp/bare" | median)"
awk -v g="$game" -v w="$wall" -v p="$peak" -v b="$bare" 'BEGIN {
  printf "walkthrough: %.4f s wall (median of 5), %.2f game seconds, %.0fx real time\n", w, g, (w > 0 ? g / w : 0)
  printf "peak resident memory: %.1f MiB (runner with no world: %.1f MiB)\n", p / 1024, b / 1024
}'
