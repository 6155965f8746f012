#!/usr/bin/env bash
# Screen changes on the path a player walks, in a 1280x720 window under Xvfb (started when there is no
# display) with the software renderer and the sound on: the movie, the menu, Arcade, a fighter, the
# introduction, the ladder, FIGHT!, the fight (lost by an idle player), its end panel, the ladder, the menu,
# the settings, the layout, about, the services screens, then one against one with its three choices and
# its fight. From the frame log (ZANFRAY_FRAME_LOG) it prints, for each scene change, how long the screen
# held the frame before it (the longest gap between two presented frames from the change's request to two
# frames after it) and whether a frame was shown between the request and the load; then the fight frames'
# median and longest working time. The store starts as a returning player's (tutorial and promotion seen, a
# campaign total kept, so one against one is open); the content cache is filled by one walk first unless
# WALK_COLD=1. WALK_LOG=FILE keeps the frame log.
# Usage: bench/screen_walk.sh   (binary: ZANFRAY_BINARY, default build/zanfray)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${ZANFRAY_BINARY:-$root/build/zanfray}"
[[ -x "$game" ]] || { echo "screen_walk: no game binary at $game" >&2; exit 1; }

source "$root/bench/lib/window.sh"

# The store each walk starts from (a walk changes it; the content cache beside it is kept).
seed_store() {
    mkdir -p "$work/data"
    rm -f "$work/data/settings.db"
    sqlite3 "$work/data/settings.db" <<'SQL'
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL);
INSERT INTO settings VALUES ('SoundOFFON','string','ON'), ('tutorial','int',1), ('CustomAdPlayed','string','Yes'),
  ('bestscore','float',600.0);
SQL
}

cat >"$work/walk.txt" <<'SCRIPT'
until-scene FirstScene 30
frames 30
tap ArcadeBtn
until-scene ChooseACharacter 5
frames 30
tap ActivateFighter3
frames 2
tap nextBtn
until-scene IntroScene 5
frames 30
tap IntroButton
until-scene ArcadeScene 5
frames 30
tap playbtn
until-scene GameScene 10
until match 20
until match 400
wait 1
tap arcademenubtn
until-scene ArcadeScene 10
frames 30
tap MenuBtn
until-scene FirstScene 5
frames 30
tap SettingsBtn
until-scene Settings 5
frames 30
tap ControlsBtn
until-scene ControlsLayout 5
frames 30
tap BackToSettings
until-scene Settings 5
frames 30
tap MenuBtn
until-scene FirstScene 5
frames 30
tap AboutUsBtn
until-scene AboutUs 5
frames 30
tap BackToMenu
until-scene FirstScene 5
frames 30
tap openLeaderAchivPanel
frames 10
tap showleaderboard
frames 30
try tap closeServices
frames 10
tap showAchievements
frames 30
try tap closeServices
frames 10
tap closeLeaderAchivPanel
frames 10
tap onevsonebutton
until-scene ChooseACharacter 5
frames 30
tap ActivateFighter6
frames 2
tap nextBtn
until-scene ChooseOponent 5
frames 30
tap ActivateFighter11
frames 2
tap nextBtn
until-scene ChooseBackground 5
frames 30
tap playBtn
until-scene GameScene 10
frames 300
quit
SCRIPT

walk() {
    seed_store
    ZANFRAY_FRAME_LOG="$work/frames.txt" "$game" --data-dir "$work/data" --window 1280x720 --seed 7 \
        --script "$work/walk.txt" >"$work/out.txt" 2>&1 || { echo "screen_walk: the walk failed" >&2; cat "$work/out.txt" >&2; exit 1; }
}
[[ "${WALK_COLD:-}" == 1 ]] || walk
walk

# Frame lines: "frame N MS SCENE[ load]"; present lines: "present N MS" (the screen's hold before frame N's
# presented frame). A change is a load frame (its next frame, where its first starts prepare what they
# chose, is marked too); the frame before it asks for it.
awk '
    /^frame / { scene[$2] = $4; if ($5 == "load") { load[++loads] = $2; isload[$2] = 1 } }
    /^present / { n = $2; gap = $3; if (gap > held[n]) held[n] = gap; shown[n]++ }
    END {
        printf "%-18s %-18s %9s %s\n", "from", "to", "held ms", "shown before the load"
        worst = 0; over100 = 0; bare50 = 0
        for (i = 1; i <= loads; i++) {
            f = load[i]; if (f == 1 || isload[f - 1]) continue
            h = 0
            for (k = f; k <= f + 2; k++) if (held[k] > h) h = held[k]
            first = (shown[f] >= 2) ? "yes" : "no"
            printf "%-18s %-18s %9.1f %s\n", scene[f - 1], scene[f], h, first
            if (h > worst) worst = h
            if (h > 100) over100++
            if (h > 50 && first == "no") bare50++
        }
        printf "longest hold %.1f ms; changes over 100 ms: %d; over 50 ms without a frame shown first: %d\n", worst, over100, bare50
    }' "$work/frames.txt"
# Fight frames: the working time of every frame of a fight but its first two (the load and its starts).
awk '/^frame / { if ($4 == "GameScene" && run >= 2) print $3; run = ($4 == "GameScene") ? run + 1 : 0 }' \
    "$work/frames.txt" | sort -n | awk '{v[NR] = $1; if ($1 > 20) over++}
    END { if (NR) printf "fight frames: %d, median %.2f ms, longest %.2f ms, over 20 ms: %d\n", NR, v[int((NR + 1) / 2)], v[NR], over }'
[[ -n "${WALK_LOG:-}" ]] && cp "$work/frames.txt" "$WALK_LOG"
exit 0
