#!/usr/bin/env bash
# Start-up against its floor: the time from a process's start to its first presented frame, for a bare SDL
# program that opens the game's window, renderer and mixer and presents once (bench/floor/bare_sdl.cpp), the
# game's default start (the movie) and its menu start (--scene FirstScene), run in turn ROUNDS times in a
# 1280x720 window under Xvfb (started when there is no display) with the software renderer. Prints each one's
# median and the game's ratios to the floor's. The game's content cache is filled by one start of each kind
# first, as a player's second start finds it.
# Usage: bench/startup.sh [ROUNDS]   (binaries: ZANFRAY_BINARY, default build/zanfray, and FLOOR_BINARY,
#                                     default build-bench/bench/bare_sdl)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-9}"
game="${ZANFRAY_BINARY:-$root/build/zanfray}"
floor="${FLOOR_BINARY:-$root/build-bench/bench/bare_sdl}"
[[ -x "$game" ]] || { echo "startup: no game binary at $game" >&2; exit 1; }
[[ -x "$floor" ]] || { echo "startup: no floor binary at $floor (cmake -DZANFRAY_BUILD_BENCH=ON)" >&2; exit 1; }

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
start_ms "$game" "${game_args[@]}" >/dev/null
start_ms "$game" "${game_args[@]}" --scene FirstScene >/dev/null
: >"$work/floor" ; : >"$work/movie" ; : >"$work/menu"
for ((i = 0; i < rounds; i++)); do
    start_ms "$floor" >>"$work/floor"
    start_ms "$game" "${game_args[@]}" >>"$work/movie"
    start_ms "$game" "${game_args[@]}" --scene FirstScene >>"$work/menu"
done
f=$(median <"$work/floor")
m=$(median <"$work/movie")
n=$(median <"$work/menu")
printf 'first presented frame, median of %d (ms)\n' "$rounds"
printf '  bare SDL floor        %7.1f\n' "$f"
printf '  game, movie start     %7.1f  %.2fx the floor\n' "$m" "$(awk -v a="$m" -v b="$f" 'BEGIN{print a/b}')"
printf '  game, menu start      %7.1f  %.2fx the floor\n' "$n" "$(awk -v a="$n" -v b="$f" 'BEGIN{print a/b}')"
