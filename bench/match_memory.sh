#!/usr/bin/env bash
# Peak memory of a windowed 60 s match: the bot plays the player's side (--scene GameScene --autoplay
# --quit-after 60) in a 1280x720 window under Xvfb (started when there is no display) with the software
# renderer and the sound on, from a first start with an empty data directory (cold: every picture and sound
# the fight needs is made, and kept in the content cache) and then again on the same directory (warm: read
# back from the cache). Each round gives every binary a fresh directory, the binaries taking turns (every
# other round in the opposite order). Prints, per binary and kind, each round's peak resident size (the
# process's maximum resident set, from /usr/bin/time) with the median, and when the sampled resident size
# (every SAMPLE_MS, default 10) first came within 1 MB of its peak; then the ratios to the baseline.
# Usage: bench/match_memory.sh [ROUNDS]   (default 3; binaries: ZANFRAY_BINARY, default build/zanfray,
#                                          and BASE_BINARY, default none; SECONDS_OF_PLAY, default 60;
#                                          MEMORY_LOG=DIR keeps each run's resident-size samples)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-3}"
game="${ZANFRAY_BINARY:-$root/build/zanfray}"
[[ -x "$game" ]] || { echo "match_memory: no game binary at $game" >&2; exit 1; }
base="${BASE_BINARY:-}"
[[ -z "$base" || -x "$base" ]] || { echo "match_memory: no baseline binary at $base" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "match_memory: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
play="${SECONDS_OF_PLAY:-60}"
sample_s=$(awk -v ms="${SAMPLE_MS:-10}" 'BEGIN{print ms / 1000}')
exec {tick}<> <(:)  # a read on it with a time-out is the pause between samples

source "$root/bench/lib/window.sh"
mkdir -p "$work/samples"

# One match: prints "PEAK_MB PEAK_AT_S", the peak from the kernel's count and the moment (seconds from the
# start) the samples first came within 1 MB of it. Samples go to FILE as "seconds kB" lines.
match() {  # BINARY DATA_DIR SAMPLES_FILE
    local began pid child="" line peak_kb
    : >"$3.raw"
    began=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time.txt" "$1" --data-dir "$2" --window 1280x720 --seed 7 --scene GameScene \
        --autoplay --quit-after "$play" >"$work/out.txt" 2>&1 &
    pid=$!
    # Shell built-ins only between samples, so the sampling itself takes little from the machine.
    while kill -0 "$pid" 2>/dev/null; do
        [[ -n "$child" ]] || read -r child _ 2>/dev/null <"/proc/$pid/task/$pid/children" || true
        if [[ -n "$child" ]]; then
            while IFS= read -r line; do
                [[ "$line" == VmRSS:* ]] && { echo "$EPOCHREALTIME ${line//[!0-9]/}" >>"$3.raw"; break; }
            done 2>/dev/null <"/proc/$child/status" || true
        fi
        read -r -t "$sample_s" -u "$tick" _ || true
    done
    wait "$pid" || { echo "match_memory: the match of $1 failed" >&2; cat "$work/out.txt" >&2; exit 1; }
    awk -v b="$began" '{ printf "%.3f %d\n", $1 - b, $2 }' "$3.raw" >"$3"
    rm -f "$3.raw"
    peak_kb=$(tail -n 1 "$work/time.txt")
    awk -v peak="$peak_kb" '$2 >= peak - 1024 && !at { at = $1 } END { printf "%.1f %s\n", peak / 1024, at ? at : "-" }' "$3"
}

median() { sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

names=(new)
binaries=("$game")
if [[ -n "$base" ]]; then names+=(baseline); binaries+=("$base"); fi
echo "load before: $(uptime | sed 's/.*load average: //')"
for ((r = 1; r <= rounds; r++)); do
    order=(0 1)
    ((r % 2 == 0)) && order=(1 0)
    for i in "${order[@]}"; do
        ((i < ${#binaries[@]})) || continue
        data="$work/data-${names[i]}-$r"
        rm -rf "$data"
        for kind in cold warm; do
            read -r mb at < <(match "${binaries[i]}" "$data" "$work/samples/${names[i]}-$kind-$r.txt")
            echo "$mb $at" >>"$work/${names[i]}-$kind"
        done
        rm -rf "$data"
    done
done
echo "load after: $(uptime | sed 's/.*load average: //')"

printf 'windowed %s s match, peak resident size (MB) over %d round(s); in brackets when it was reached (s)\n' "$play" "$rounds"
for i in "${!names[@]}"; do
    for kind in cold warm; do
        printf '  %-8s %-4s' "${names[i]}" "$kind"
        while read -r mb at; do printf ' %6.1f (%s)' "$mb" "$at"; done <"$work/${names[i]}-$kind"
        printf '   median %6.1f\n' "$(awk '{print $1}' "$work/${names[i]}-$kind" | median)"
    done
done
if [[ -n "$base" ]]; then
    for kind in cold warm; do
        n=$(awk '{print $1}' "$work/new-$kind" | median)
        b=$(awk '{print $1}' "$work/baseline-$kind" | median)
        printf '  %s: new %.1f MB against the baseline %.1f MB, %.2fx\n' "$kind" "$n" "$b" "$(awk -v a="$n" -v b="$b" 'BEGIN{print a/b}')"
    done
fi
[[ -n "${MEMORY_LOG:-}" ]] && mkdir -p "$MEMORY_LOG" && cp "$work"/samples/*.txt "$MEMORY_LOG/"
exit 0
