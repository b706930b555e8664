#!/usr/bin/env bash
# The release build, optimised from a profile of the game at play, in build-release:
#   1. builds the game and the benchmark programs with counters (QF_PGO=generate);
#   2. trains: plays recorded games headless (level 1 to 3, the practice range, a generated level, an endless
#      run) and runs the benchmark's frames, draws and arrows, engine and bare alike;
#   3. builds everything (tests aside) again from those counts (QF_PGO=use).
# The same -O2 as the other builds, with link-time optimisation and the profile on top. Each run trains
# afresh, so the counts always fit the code being built.
#
#   scripts/release.sh                   build (then build-release/app/quiverfell, or scripts/bench.sh --release)
#   scripts/release.sh --install PREFIX  build, then install there (as cmake --install does)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

prefix=""
while [ $# -gt 0 ]; do
    case "$1" in
        --install)
            [ $# -ge 2 ] || { echo "release.sh: --install needs a folder" >&2; exit 2; }
            prefix="$2"; shift ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) echo "release.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done

scripts/install-deps.sh
build=build-release
targets=(quiverfell qf_engine_figures qf_bare_figures)
jobs=$(nproc 2>/dev/null || echo 2)

echo "release: building with counters" >&2
cmake --preset release -DQF_PGO=generate >/dev/null
rm -rf "$build/pgo"
cmake --build --preset release -j"$jobs" --target "${targets[@]}"

echo "release: training" >&2
tmp=$(mktemp -d /tmp/qf-train.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy
eng="$build/bench/qf_engine_figures"
bare="$build/bench/qf_bare_figures"
game="$build/app/quiverfell"
# A step of the training that fails stops the build: counts from a broken run would mislead the compiler.
train() {
    if ! "$@" >"$tmp/out" 2>"$tmp/err"; then
        echo "release.sh: training step failed: $*" >&2
        tail -5 "$tmp/err" >&2
        exit 1
    fi
}
while read -r scene input frames extra; do
    train "$game" --headless --prefs "$tmp/prefs.db" --seed 7 --scene "$scene" $extra \
        --input "tests/data/$input" --frames "$frames"
    rm -f "$tmp"/prefs.db*
done <<'EOF'
0 level1_win.jsonl 700
1 level1_archer_kill.jsonl 900
2 level2_win.jsonl 1500 --set-int level=2
3 level3_boss.jsonl 2500 --set-int level=3
8 target_practice.jsonl 900
0 generated_level1_clear.jsonl 1500
0 endless1_to_loss.jsonl 12160
EOF
for step in 0.02 0.001; do
    quick=$([ "$step" = 0.001 ] && echo --quick || true)
    train "$eng" frame 1 "$step" "$tmp/world" $quick
    read -r _ spf _ _ <"$tmp/out"
    train "$bare" frame "$tmp/world" "$spf" "$step" "$tmp/world.motion" $quick
done
train "$eng" arrows 300 "$tmp/arrows" --quick
read -r _ spf <"$tmp/out"
train "$bare" arrows "$tmp/arrows" "$spf" 0.02 --quick
for scene in 1 8 0 2; do
    train "$eng" draw "$scene" "$tmp/draws" --quick
    train "$bare" draw "$root/content/sprites" "$tmp/draws" --quick
done

echo "release: building from the profile" >&2
cmake --preset release -DQF_PGO=use >/dev/null
cmake --build --preset release -j"$jobs"
if [ -n "$prefix" ]; then
    cmake --install "$build" --prefix "$prefix"
fi
echo "release: built $build/app/quiverfell" >&2
