#!/usr/bin/env bash
# Records one won arcade campaign with the game's bot: nine replay files of fighter FIGHTER's ladder,
# fight one first, each a win (the bot tries seeds until it wins), for zanfray-server's tests and
# benchmarks. Writes OUT/fight1.replay .. fight9.replay, OUT/fighter and OUT/score (the campaign total
# as the server checks it).
# Usage: tools/record_campaign.sh BUILD_DIR FIGHTER OUT
set -euo pipefail
build=$(realpath "${1:?build directory with zanfray and zanfray-server}")
fighter=${2:?fighter 0..14}
out=${3:?output folder}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys=(FightOne FightTwo FightThree FightFour FightFive FightSix FightSeven FightEight FightNine)
opponents=$("$build/zanfray-server" ladder "$fighter")
read -r -a ladder <<< "$opponents"
for k in $(seq 0 8); do
    won=""
    for seed in $(seq 1 40); do
        rm -rf "$work/data" && mkdir -p "$work/data"
        sqlite3 "$work/data/settings.db" <<SQL
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL);
INSERT INTO settings VALUES ('ArcadeOrNormal', 'string', 'Arcade'), ('ArcadeChosen', 'int', 1),
  ('ArcadeFighterChoose', 'int', $fighter), ('ArcadeOponent', 'int', ${ladder[$k]}),
  ('FightNumber', 'string', '${keys[$k]}'), ('tutorial', 'int', 1), ('SoundOFFON', 'string', 'OFF');
SQL
        file="$out/fight$((k + 1)).replay"
        "$build/zanfray" --headless --data-dir "$work/data" --scene GameScene --autoplay --seed "$seed" \
            --quit-after 240 --replay-out "$file" > /dev/null 2>&1 || true
        if [ -f "$file" ] && "$build/zanfray-server" verify "$file" | grep -q "played again: player .*: verified$"; then
            won=$seed
            break
        fi
        rm -f "$file"
    done
    [ -n "$won" ] || { echo "record_campaign: the bot won ${keys[$k]} with no seed of 1..40" >&2; exit 1; }
    echo "${keys[$k]}: won with seed $won"
done
echo "$fighter" > "$out/fighter"
"$build/zanfray-server" verify "$out"/fight{1..9}.replay | sed -n 's/^campaign: .*score \([0-9]*\).*/\1/p' > "$out/score"
[ -s "$out/score" ] || { echo "record_campaign: the nine fights do not make a campaign" >&2; exit 1; }
echo "score $(cat "$out/score")"
