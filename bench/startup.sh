#!/usr/bin/env bash
# Start-up against its floor: the time from a process's start to its first presented frame, for a bare SDL
# program that opens the game's window, renderer and mixer and presents once (bench/floor/bare_sdl.cpp), the
# game's default start (the movie) and its menu start (--scene FirstScene), run in turn ROUNDS times in a
# 1280x720 window under Xvfb (started when there is no display) with the software renderer. Prints each one's
# median and the game's ratios to the floor's. The game's content cache is filled by one start of each kind
# first, as a player's second start finds it. With BASE_BINARY (an earlier build of the game) its two starts
# run in the same turns, each build with a data directory of its own, for ratios side by side.
# Usage: bench/startup.sh [ROUNDS]   (binaries: ZANFRAY_BINARY, default build/zanfray, FLOOR_BINARY,
#                                     default build-bench/bench/bare_sdl, and BASE_BINARY, default none)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-9}"
game="${ZANFRAY_BINARY:-$root/build/zanfray}"
floor="${FLOOR_BINARY:-$root/build-bench/bench/bare_sdl}"
[[ -x "$game" ]] || { echo "startup: no game binary at $game" >&2; exit 1; }
[[ -x "$floor" ]] || { echo "startup: no floor binary at $floor (cmake -DZANFRAY_BUILD_BENCH=ON)" >&2; exit 1; }
base="${BASE_BINARY:-}"
[[ -z "$base" || -x "$base" ]] || { echo "startup: no baseline binary at $base" >&2; exit 1; }

source "$root/bench/lib/window.sh"

# Milliseconds from the process's start to its first presented frame.
start_ms() {
    local log="$work/frames.txt" began
    rm -f "$log"
    began=$(date +%s%6N)
    ZANFRAY_FRAME_LOG="$log" "$@" >/dev/null 2>&1 || true
    awk -v b="$began" '/^first-present/{printf "%.1f\n", ($2 - b) / 1000; found=1} END{if(!found) print "nan"}' "$log"
}
median() { sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

game_args=(--data-dir "$work/data" --window 1280x720 --quit-after 0.2)
base_args=(--data-dir "$work/base-data" --window 1280x720 --quit-after 0.2)
start_ms "$game" "${game_args[@]}" >/dev/null
start_ms "$game" "${game_args[@]}" --scene FirstScene >/dev/null
if [[ -n "$base" ]]; then
    start_ms "$base" "${base_args[@]}" >/dev/null
    start_ms "$base" "${base_args[@]}" --scene FirstScene >/dev/null
fi
: >"$work/floor" ; : >"$work/movie" ; : >"$work/menu" ; : >"$work/base-movie" ; : >"$work/base-menu"
for ((i = 0; i < rounds; i++)); do
    start_ms "$floor" >>"$work/floor"
    start_ms "$game" "${game_args[@]}" >>"$work/movie"
    start_ms "$game" "${game_args[@]}" --scene FirstScene >>"$work/menu"
    if [[ -n "$base" ]]; then
        start_ms "$base" "${base_args[@]}" >>"$work/base-movie"
        start_ms "$base" "${base_args[@]}" --scene FirstScene >>"$work/base-menu"
    fi
done
f=$(median <"$work/floor")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{print a/b}'; }
printf 'first presented frame, median of %d (ms)\n' "$rounds"
printf '  bare SDL floor        %7.1f\n' "$f"
for kind in movie menu; do
    m=$(median <"$work/$kind")
    printf '  game, %-5s start     %7.1f  %.2fx the floor' "$kind" "$m" "$(ratio "$m" "$f")"
    if [[ -n "$base" ]]; then
        b=$(median <"$work/base-$kind")
        printf '  (baseline %7.1f, %.2fx the floor; %.2fx the baseline)' "$b" "$(ratio "$b" "$f")" "$(ratio "$m" "$b")"
    fi
    printf '\n'
done
