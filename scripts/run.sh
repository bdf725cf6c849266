#!/usr/bin/env bash
# The game's main job: installs what is missing, builds, and runs the headless game
# runner with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" normal >/dev/null
exec "$root/build/app/quillmere" "$@"
