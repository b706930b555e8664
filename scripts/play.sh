#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it at the main menu. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quiverfell
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  echo "play: no display here; starting under xvfb-run (a virtual display)" >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/app/quiverfell "$@"
fi
exec ./build/app/quiverfell "$@"
