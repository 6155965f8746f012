#!/usr/bin/env bash
# Fight frame times in a 1280x720 window under Xvfb (started when there is no display) with the software
# renderer and the sound on: whole Normal fights played by the bot against the computer (specials, throws,
# the KO, the closing voice lines and the end panel's arrival), for several fighters and arenas, by each
# game binary given, side by side in turn, and the frame floor (build/bench/frame_floor: the same window
# and mixer, a fixed drawing a frame) for as long, so a long frame can be told from the machine's load.
# For each binary it prints the fight frames (every GameScene frame but the load's two), their median,
# 99th percentile and longest working time, and how many took over 20 ms; where the frame log gives the
# game thread's CPU time ("parts" lines: this build and the floor), also how many frames used over 20 ms
# of CPU and the longest CPU time, so a frame long on the wall clock but short in CPU shows the machine
# taking the core away; then every long frame's parts. Each binary keeps its own content cache, filled by
# a short run first; the binaries take turns (every other fight in the opposite order); the machine's
# load average is printed before and after.
# Usage: bench/fight_frames.sh NAME=BINARY...   (default: new=build/zanfray)
#   FIGHTS="player,opponent,arena[,arcade] ..." (default: two Normal fights, a special fighter's, two
#   arcade ladder fights, which store the fight's time and keep its replay), ROUNDS=N (default 1),
#   FLOOR=path or "" for none, FLOOR_COPIES=N (the floor's drawing), FIGHT_LOGS=DIR keeps the frame logs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binaries=("$@")
[[ ${#binaries[@]} -gt 0 ]] || binaries=("new=$root/build/zanfray")
floor="${FLOOR-$root/build/bench/frame_floor}"
fights="${FIGHTS:-3,7,5 14,2,11 9,12,20,arcade 0,5,0,arcade 6,10,3}"
rounds="${ROUNDS:-1}"
for entry in "${binaries[@]}"; do
    [[ -x "${entry#*=}" ]] || { echo "fight_frames: no game binary at ${entry#*=}" >&2; exit 1; }
done
[[ -z "$floor" || -x "$floor" ]] || { echo "fight_frames: no floor program at $floor" >&2; exit 1; }

source "$root/bench/lib/window.sh"
mkdir -p "$work/logs"

# The store a fight starts from: a returning player's, sound on, a Normal match of these fighters, or
# (MODE arcade) the fifth fight of the player's ladder against that opponent.
seed_store() {  # DIR PLAYER OPPONENT ARENA [MODE]
    mkdir -p "$1"
    rm -f "$1/settings.db" "$1/services.db" "$1/services.db-wal" "$1/services.db-shm"
    local mode=Normal
    [[ "${5:-}" == arcade ]] && mode=Arcade
    sqlite3 "$1/settings.db" <<SQL
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL);
INSERT INTO settings VALUES ('SoundOFFON','string','ON'), ('tutorial','int',1), ('CustomAdPlayed','string','Yes'),
  ('bestscore','float',600.0), ('ArcadeOrNormal','string','$mode'), ('FighterChoose','int',$2),
  ('FighterOponent','int',$3), ('Background','int',$4), ('ArcadeFighterChoose','int',$2), ('ArcadeOponent','int',$3),
  ('ArcadeChosen','int',1), ('FightNumber','string','FightFive');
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

fight() {  # NAME BINARY PLAYER OPPONENT ARENA MODE LOG
    local data="$work/data-$1"
    seed_store "$data" "$3" "$4" "$5" "$6"
    ZANFRAY_FRAME_LOG="$7" "$2" --data-dir "$data" --window 1280x720 --seed 7 --scene GameScene --autoplay \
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
        IFS=, read -r player opponent arena mode <<<"$f"
        n=$((n + 1))
        # Every other fight in the opposite order, so no binary always follows the same one.
        order=("${binaries[@]}")
        if ((n % 2 == 0)); then
            order=()
            for ((i = ${#binaries[@]} - 1; i >= 0; i--)); do order+=("${binaries[i]}"); done
        fi
        for entry in "${order[@]}"; do
            fight "${entry%%=*}" "${entry#*=}" "$player" "$opponent" "$arena" "${mode:-}" "$work/logs/${entry%%=*}-$n.txt"
            seconds=$(awk '/^frame /{c++} END{printf "%d", c / 60 + 1}' "$work/logs/${entry%%=*}-$n.txt")
        done
        if [[ -n "$floor" ]]; then
            ZANFRAY_FRAME_LOG="$work/logs/floor-$n.txt" FLOOR_COPIES="${FLOOR_COPIES:-5}" "$floor" "$seconds" >/dev/null 2>&1
        fi
    done
done
echo "load after: $(uptime | sed 's/.*load average: //')"

# Fight frames of one log set: GameScene (or Floor) frames not marked as a load, the floor's first two
# (its start) left out; "wall-ms cpu-ms" a line, cpu "-" where the log has none.
frames_of() {  # NAME
    for log in "$work/logs/$1"-*.txt; do
        awk '/^frame / { n = $2; keep = ($4 == "GameScene" || ($4 == "Floor" && $2 > 2)) && $5 != "load"; if (keep) { wall[n] = $3; order[++k] = n } }
             /^parts / { for (i = 3; i <= NF; i++) if ($i ~ /^cpu=/) cpu[$2] = substr($i, 5) }
             END { for (i = 1; i <= k; i++) print wall[order[i]], (order[i] in cpu) ? cpu[order[i]] : "-" }' "$log"
    done
}
summary() {  # NAME
    frames_of "$1" | sort -n | awk -v name="$1" '
        { v[NR] = $1; if ($1 > 20) over++; if ($2 != "-") { timed++; if ($2 > 20) cpuOver++; if ($2 > cpuMax) cpuMax = $2 } }
        END { if (!NR) exit
              printf "%-8s %7d %9.2f %9.2f %9.2f %8d", name, NR, v[int((NR + 1) / 2)], v[int(NR * 0.99 + 0.5)], v[NR], over
              if (timed) printf " %9d %9.2f\n", cpuOver, cpuMax; else printf " %9s %9s\n", "-", "-" }'
}
echo "$n fights of each binary, $rounds round(s): ${fights}"
printf "%-8s %7s %9s %9s %9s %8s %9s %9s\n" "" "frames" "median" "p99" "longest" ">20 ms" "cpu>20ms" "max cpu"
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
