#!/usr/bin/env bash
# Fight frame times in a 1280x720 window under Xvfb (started when there is no display) with the software
# renderer and the sound on: whole Normal fights played by the bot against the computer (specials, throws,
# the KO, the closing voice lines and the end panel's arrival), for several fighters and arenas, by each
# game binary given, side by side in turn, and the frame floor (build/bench/frame_floor: the same window
# and mixer, a fixed drawing a frame) for as long, so a long frame can be told from the machine's load.
# For each binary it prints the fight frames (every GameScene frame but the load's two), their median,
# 99th percentile and longest working time, and how many took over 20 ms; for a binary whose frame log
# says where the time went ("parts" lines) it lists every long frame's parts. Each binary keeps its own
# content cache, filled by a short run first; the machine's load average is printed before and after.
# Usage: bench/fight_frames.sh NAME=BINARY...   (default: new=build/zanfray)
#   FIGHTS="player,opponent,arena ..." (default four pairs), ROUNDS=N (default 1), FLOOR=path or "" for
#   none, FIGHT_LOGS=DIR keeps the frame logs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binaries=("$@")
[[ ${#binaries[@]} -gt 0 ]] || binaries=("new=$root/build/zanfray")
floor="${FLOOR-$root/build/bench/frame_floor}"
fights="${FIGHTS:-3,7,5 14,2,11 9,12,20 0,5,0}"
rounds="${ROUNDS:-1}"
for entry in "${binaries[@]}"; do
    [[ -x "${entry#*=}" ]] || { echo "fight_frames: no game binary at ${entry#*=}" >&2; exit 1; }
done
[[ -z "$floor" || -x "$floor" ]] || { echo "fight_frames: no floor program at $floor" >&2; exit 1; }

source "$root/bench/lib/window.sh"
mkdir -p "$work/logs"

# The store a fight starts from: a returning player's, sound on, a Normal match of these fighters.
seed_store() {  # DIR PLAYER OPPONENT ARENA
    mkdir -p "$1"
    rm -f "$1/settings.db"
    sqlite3 "$1/settings.db" <<SQL
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL);
INSERT INTO settings VALUES ('SoundOFFON','string','ON'), ('tutorial','int',1), ('CustomAdPlayed','string','Yes'),
  ('bestscore','float',600.0), ('ArcadeOrNormal','string','Normal'), ('FighterChoose','int',$2),
  ('FighterOponent','int',$3), ('Background','int',$4);
SQL
}

# From the fight's start to a moment after its end, when the end panel has come.
cat >"$work/fight.txt" <<'SCRIPT'
until-scene GameScene 10
until match 20
until match 400
wait 1.5
quit
SCRIPT

fight() {  # NAME BINARY PLAYER OPPONENT ARENA LOG
    local data="$work/data-$1"
    seed_store "$data" "$3" "$4" "$5"
    ZANFRAY_FRAME_LOG="$6" "$2" --data-dir "$data" --window 1280x720 --seed 7 --scene GameScene --autoplay \
        --script "$work/fight.txt" >"$work/out.txt" 2>&1 || { echo "fight_frames: $1's fight failed" >&2; cat "$work/out.txt" >&2; exit 1; }
}

echo "load before: $(uptime | sed 's/.*load average: //')"
for entry in "${binaries[@]}"; do  # fills each binary's content cache
    seed_store "$work/data-${entry%%=*}" 0 1 0
    "${entry#*=}" --data-dir "$work/data-${entry%%=*}" --window 1280x720 --scene GameScene --quit-after 3 >/dev/null 2>&1 || true
done
n=0
for ((r = 1; r <= rounds; r++)); do
    for f in $fights; do
        IFS=, read -r player opponent arena <<<"$f"
        n=$((n + 1))
        for entry in "${binaries[@]}"; do
            fight "${entry%%=*}" "${entry#*=}" "$player" "$opponent" "$arena" "$work/logs/${entry%%=*}-$n.txt"
            seconds=$(awk '/^frame /{c++} END{printf "%d", c / 60 + 1}' "$work/logs/${entry%%=*}-$n.txt")
        done
        if [[ -n "$floor" ]]; then
            ZANFRAY_FRAME_LOG="$work/logs/floor-$n.txt" FLOOR_COPIES="${FLOOR_COPIES:-5}" "$floor" "$seconds" >/dev/null 2>&1
        fi
    done
done
echo "load after: $(uptime | sed 's/.*load average: //')"

# Fight frames of one log set: GameScene (or Floor) frames not marked as a load, the floor's first two
# (its start) left out.
summary() {  # NAME
    for log in "$work/logs/$1"-*.txt; do
        awk '/^frame / && ($4 == "GameScene" || ($4 == "Floor" && $2 > 2)) && $5 != "load" { print $3 }' "$log"
    done | sort -n | awk -v name="$1" '{ v[NR] = $1; if ($1 > 20) over++ }
        END { if (NR) printf "%-8s %7d %9.2f %9.2f %9.2f %8d\n", name, NR, v[int((NR + 1) / 2)], v[int(NR * 0.99 + 0.5)], v[NR], over }'
}
echo "$n fights of each binary, $rounds round(s): ${fights}"
printf "%-8s %7s %9s %9s %9s %8s\n" "" "frames" "median" "p99" "longest" ">20 ms"
for entry in "${binaries[@]}"; do summary "${entry%%=*}"; done
[[ -n "$floor" ]] && summary floor
for entry in "${binaries[@]}"; do
    for log in "$work/logs/${entry%%=*}"-*.txt; do
        awk -v name="$(basename "$log" .txt)" '
            /^frame / { ms = $3; long = ($4 == "GameScene" && $5 != "load" && $3 > 20); n = $2 }
            /^parts / && long && $2 == n { printf "%s frame %d %.2f ms:", name, n, ms; for (i = 3; i <= NF; i++) if ($i !~ /=0(\.0+)?$|=0:0\.000$/) printf " %s", $i; print "" }' "$log"
    done
done
[[ -n "${FIGHT_LOGS:-}" ]] && mkdir -p "$FIGHT_LOGS" && cp "$work"/logs/*.txt "$FIGHT_LOGS/"
exit 0
