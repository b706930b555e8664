#!/usr/bin/env bash
# Frame cost, start-up and memory of the engine against bare-library programs doing the same work, in the
# same run. Prints one table: figure, engine, bare, ratio (engine / bare; for memory the difference), runs,
# spread (max - min over the median, of the engine's runs).
#
#   scripts/bench.sh            5 runs of each figure, medians
#   scripts/bench.sh --quick    each figure once, briefly (CI runs this; it never fails on a ratio)
#   scripts/bench.sh --runs N   N runs of each figure
#   scripts/bench.sh --release  build the profile-guided release first (scripts/release.sh), measure that
#   BUILD=dir scripts/bench.sh  use another build folder (default build-ci, else build)
#
# Each timed pair (engine, then bare) runs on one CPU, the same for both: on a shared machine a process can
# land on a core that runs at another speed at that moment, and the two of a pair must be measured alike.
#
# The windowed figures need a display: without DISPLAY the script starts a private Xvfb when it can, and
# prints n/a otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

runs=5
quick=""
release=""
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) quick="--quick"; runs=1 ;;
        --runs)
            [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "bench.sh: --runs needs a whole number of runs" >&2; exit 2; }
            runs="$2"; shift ;;
        --release) release=1 ;;
        -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
        *) echo "bench.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done

build=${BUILD:-}
if [ -n "$release" ]; then
    scripts/release.sh >&2
    build=build-release
fi
if [ -z "$build" ]; then
    if [ -x build-ci/bench/qf_engine_figures ]; then build=build-ci; else build=build; fi
fi
game="$root/$build/app/quiverfell"
eng="$root/$build/bench/qf_engine_figures"
bare="$root/$build/bench/qf_bare_figures"
for b in "$game" "$eng" "$bare"; do
    [ -x "$b" ] || { echo "bench.sh: $b is not built (cmake --build --preset ci)" >&2; exit 2; }
done

# Each timed pair runs on one CPU: the one the scheduler has just picked (so likely an idle one), for both.
pin=()
repin() {
    if command -v taskset >/dev/null && [ "$(nproc)" -gt 1 ]; then
        pin=(taskset -c "$(awk '{print $39}' /proc/self/stat)")
    fi
}
echo "bench: $build$([ -n "$release" ] && echo ", profile-guided")$(command -v taskset >/dev/null && echo ", each timed pair on one CPU")" >&2

tmp=$(mktemp -d /tmp/qf-bench.XXXXXX)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# A display for the windowed figures.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
        if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; else kill "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""; fi
        break
    done
fi

now_ms() { date +%s%N | awk '{printf "%.3f", $1 / 1e6}'; }
# Wall time of a command in ms (its output discarded); empty when it failed.
wall() {
    local t0 t1
    t0=$(now_ms)
    if "$@" >/dev/null 2>&1; then t1=$(now_ms); awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b - a}'; fi
}
# Median and spread of the numbers on stdin.
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
spread() { sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; if (NR < 2 || m == 0) print "-"; else printf "%.0f%%", 100 * (v[NR] - v[1]) / m}'; }

rows=()
# row FIGURE ENGINE_VALUES BARE_VALUES [ratio|diff|speed]
# Thousands of instructions per frame in a callgrind file: its total over FRAMES, or nothing.
instructions() {
    local total
    total=$(grep -m1 '^summary:' "$1" 2>/dev/null | awk '{print $2}') || true
    [ -n "$total" ] && [ "${2:-0}" -gt 0 ] && awk -v t="$total" -v f="$2" 'BEGIN {printf "%.2f", t / f / 1000}'
}

row() {
    local name="$1" e b kind="${4:-ratio}" em bm ratio sp
    e=$(printf '%s\n' $2 | grep -v '^$' || true)
    b=$(printf '%s\n' $3 | grep -v '^$' || true)
    em=$( [ -n "$e" ] && printf '%s\n' "$e" | median || echo "")
    bm=$( [ -n "$b" ] && printf '%s\n' "$b" | median || echo "")
    sp=$( [ -n "$e" ] && printf '%s\n' "$e" | spread || echo "-")
    ratio="n/a"
    if [ -n "$em" ] && [ -n "$bm" ]; then
        case "$kind" in
            ratio)
                # Pairs run one after the other: the median of their own ratios, so that a pair that
                # straddles a change in the machine's speed counts as one odd pair, not as a shifted median.
                if [ "$(printf '%s\n' "$e" | grep -c .)" = "$(printf '%s\n' "$b" | grep -c .)" ]; then
                    ratio=$(paste <(printf '%s\n' "$e") <(printf '%s\n' "$b") |
                        awk '$2 > 0 {print $1 / $2}' | median | awk '{if ($1 != "") printf "%.2fx", $1}')
                else
                    ratio=$(awk -v a="$em" -v b="$bm" 'BEGIN {if (b > 0) printf "%.2fx", a / b}')
                fi
                ratio=${ratio:-n/a} ;;
            diff) ratio=$(awk -v a="$em" -v b="$bm" 'BEGIN {printf "%+.1f MB", a - b}') ;;
        esac
    fi
    local n
    n=$(printf '%s\n' "$e" | grep -c . || true)
    rows+=("$(printf '%s|%s|%s|%s|%s|%s' "$name" "${em:-n/a}" "${bm:-n/a}" "$ratio" "$n" "$sp")")
}

# Drawn frames: the engine's renderer against bare SDL drawing the same sprites at their exact size.
# Level 1 and the practice range, and the two that cost most to draw: the menu (its panels stacked) and
# level 2 (tinted layers that move).
for scene in 1 8 0 2; do
    e=""; b=""
    for _ in $(seq "$runs"); do
        repin
        e+=" $("${pin[@]}" "$eng" draw "$scene" "$tmp/draws$scene" $quick)"
        b+=" $("${pin[@]}" "$bare" draw "$root/content/sprites" "$tmp/draws$scene" $quick)"
    done
    case "$scene" in
        0) label="main menu" ;; 1) label="level 1" ;; 2) label="level 2" ;; *) label="practice range" ;;
    esac
    row "drawn frame, $label, software (ms)" "$e" "$b"
done

# Frames without drawing: the whole engine frame against raw Box2D stepping the same bodies, with the
# changes the engine made between its steps (walkers' speeds, bodies moved by code, arrows loosed,
# outlines re-placed on animated bones) recorded and made the same way before each bare step.
# Below each, the same frame split: Box2D's own step inside the engine (as Box2D times it) against the
# bare steps, and the engine's own work (the rest of the frame) against the bare steps; and, for
# reference, the bare world stepped with nothing changing it, where it settles and sleeps.
for step in 0.02 0.001; do
    e=""; b=""; w=""; o=""; still=""
    for _ in $(seq "$runs"); do
        repin
        read -r us spf box frames < <("${pin[@]}" "$eng" frame 1 "$step" "$tmp/world" $quick)
        e+=" $us"
        w+=" $box"
        o+=" $(awk -v a="$us" -v b="$box" 'BEGIN {printf "%.3f", a - b}')"
        b+=" $("${pin[@]}" "$bare" frame "$tmp/world" "$spf" "$step" "$tmp/world.motion" $quick)"
        still+=" $("${pin[@]}" "$bare" frame "$tmp/world" "$spf" "$step" $quick)"
    done
    bodies=$(grep -c '^body' "$tmp/world")
    row "frame, level 1, $step s step, $bodies bodies (us)" "$e" "$b"
    row "  of it Box2D's step in the engine (us)" "$w" "$b"
    row "  of it the engine's own work (us)" "$o" "$b"
    row "  against the bare world left to settle (us)" "$e" "$still"
    # The same frames counted in instructions (callgrind), which the machine's load and clock leave alone:
    # the engine's timed frames against the bare program's replayed ones.
    ei=""; bi=""
    if command -v valgrind >/dev/null; then
        valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedFrames*' \
            --callgrind-out-file="$tmp/cg.engine" "$eng" frame 1 "$step" "$tmp/cgworld" $quick >"$tmp/cg.out" 2>/dev/null || true
        read -r _ cspf _ cframes <"$tmp/cg.out" || true
        valgrind --tool=callgrind --collect-atstart=no --toggle-collect='qfbench::MotionPlayer::frame*' \
            --callgrind-out-file="$tmp/cg.bare" "$bare" frame "$tmp/cgworld" "${cspf:-1}" "$step" "$tmp/cgworld.motion" $quick \
            >/dev/null 2>&1 || true
        ei=$(instructions "$tmp/cg.engine" "${cframes:-0}")
        bi=$(instructions "$tmp/cg.bare" "${cframes:-0}")
    fi
    row "  counted in instructions (k per frame)" "$ei" "$bi"
done

e=""; b=""
for _ in $(seq "$runs"); do
    repin
    read -r us spf < <("${pin[@]}" "$eng" arrows 300 "$tmp/arrows" $quick)
    e+=" $us"
    b+=" $("${pin[@]}" "$bare" arrows "$tmp/arrows" "$spf" 0.02 $quick)"
done
row "300 arrows in flight, frame (us)" "$e" "$b"

# Start to first frame: the whole process, start to exit, for one frame.
e=""; b=""
for _ in $(seq "$runs"); do
    e+=" $(wall "$game" --headless --scene 0 --frames 1 --prefs "$tmp/start.db")"
    b+=" $(wall "$bare" start-headless)"
    rm -f "$tmp"/start.db*
done
row "start to first frame, headless (ms)" "$e" "$b"
e=""; b=""
if [ -n "${DISPLAY:-}" ]; then
    for _ in $(seq "$runs"); do
        e+=" $(wall "$game" --windowed --scene 0 --frames 1 --prefs "$tmp/start.db")"
        b+=" $(wall "$bare" start-window)"
        rm -f "$tmp"/start.db*
    done
fi
row "start to first frame, windowed (ms)" "$e" "$b"
# The same without an audio device, as the bare window has none: closing SDL's device alone waits out
# about two of its buffers.
e=""
if [ -n "${DISPLAY:-}" ]; then
    for _ in $(seq "$runs"); do
        e+=" $(SDL_AUDIODRIVER=none wall "$game" --windowed --scene 0 --frames 1 --prefs "$tmp/start.db")"
        rm -f "$tmp"/start.db*
    done
fi
row "  the same, no audio device (ms)" "$e" "$b"

e=""; b=""
for _ in $(seq "$runs"); do
    repin
    e+=" $("${pin[@]}" "$eng" pref "$tmp/pref.db" $quick)"
    b+=" $("${pin[@]}" "$bare" pref "$tmp/bare.db" $quick)"
done
row "preference write (us)" "$e" "$b"

# Headless speed: game seconds per real second over ten seconds of level 1 (quick: two).
frames=$([ -n "$quick" ] && echo 120 || echo 600)
e=""
for _ in $(seq "$runs"); do
    ms=$(wall "$game" --headless --scene 1 --frames "$frames" --prefs "$tmp/speed.db")
    rm -f "$tmp"/speed.db*
    [ -n "$ms" ] && e+=" $(awk -v f="$frames" -v ms="$ms" 'BEGIN {printf "%.1f", f / 60 / (ms / 1000)}')"
done
row "headless speed, level 1 (x real time)" "$e" "1" ratio

# Peak memory of a whole run, per scene; windowed against a bare SDL window with the same renderer.
mode=$([ -n "${DISPLAY:-}" ] && echo windowed || echo headless)
b=""
for _ in $(seq "$runs"); do
    if [ "$mode" = windowed ]; then b+=" $("$bare" peak-rss "$bare" window 30 2>/dev/null || true)"
    else b+=" $("$bare" peak-rss "$bare" start-headless 2>/dev/null || true)"; fi
done
for scene in 0 1 8; do
    e=""
    for _ in $(seq "$runs"); do
        flag=$([ "$mode" = windowed ] && echo --windowed || echo --headless)
        e+=" $("$bare" peak-rss "$game" "$flag" --scene "$scene" --frames 30 --prefs "$tmp/mem.db" 2>/dev/null || true)"
        rm -f "$tmp"/mem.db*
    done
    row "peak memory, $mode, scene $scene (MB)" "$e" "$b" diff
done

printf '%s\n' "figure|engine|bare|ratio|runs|spread" "${rows[@]}" | column -t -s '|'
