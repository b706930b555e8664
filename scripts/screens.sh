#!/usr/bin/env bash
# Headless screenshots of every scene (at its first frame and after a second and a half) and of two played
# inputs, into a folder; with --against, each is compared with the same file in another folder by PSNR and
# the script fails when one is below 35 dB (or MIN_DB).
#
#   scripts/screens.sh OUT_DIR [--against BEFORE_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/screens.sh OUT_DIR [--against BEFORE_DIR]}"
against=""
[ "${2:-}" = "--against" ] && against="${3:?--against needs a folder}"
build=${BUILD:-build-ci}
game="$build/app/quiverfell"
psnr="$build/bench/qf_psnr"
mkdir -p "$out"
db=$(mktemp -u /tmp/qf-screens.XXXXXX.db)
export SDL_AUDIODRIVER=dummy
shot() {  # NAME ARGS...
    local name="$1"
    shift
    "$game" --headless --prefs "$db" --screenshot "$out/$name.png" "$@" >/dev/null 2>&1 || true
    rm -f "$db"*
}
scenes=$(grep -o '"index": *[0-9]*' content/scenes/build.json | grep -o '[0-9]*$')
for s in $scenes; do
    shot "s${s}_f1" --scene "$s" --frames 1
    shot "s${s}_f90" --scene "$s" --frames 90
done
shot in_practice_shot_95 --scene 8 --input tests/data/practice_shot.jsonl --frames 95
shot in_level1_win_300 --scene 0 --input tests/data/level1_win.jsonl --frames 300
shot in_level1_win_500 --scene 0 --input tests/data/level1_win.jsonl --frames 500
[ -z "$against" ] && exit 0
fail=0
for f in "$out"/*.png; do
    name=$(basename "$f")
    if [ ! -f "$against/$name" ]; then echo "$name: not in $against"; continue; fi
    db=$("$psnr" "$against/$name" "$f" "${MIN_DB:-35}") || fail=1
    echo "$name: $db dB"
done
exit $fail
