#!/usr/bin/env bash
# Records what the player hears: runs the game in a window (under Xvfb when there is no display) with
# SDL's disk audio driver, then prints peak, RMS and the count of full-scale samples of the recording.
# Usage: tools/record_mix.sh OUT.raw SECONDS [zanfray options...]
#   e.g. tools/record_mix.sh /tmp/match.raw 60 --scene GameScene --autoplay
# The store is seeded with sound on and a Normal match (fighter 0 against 1, background 0) unless
# RECORD_DATA_DIR names a directory whose settings.db is used as it is. The recording is the mixer's
# output format: signed 16-bit stereo, 44100 Hz, native byte order.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ $# -lt 2 ]]; then
    echo "usage: $0 OUT.raw SECONDS [zanfray options...]" >&2
    exit 2
fi
out="$1"
seconds="$2"
shift 2
binary="${ZANFRAY_BINARY:-$root/build/zanfray}"
[[ -x "$binary" ]] || { echo "record_mix: no game binary at $binary" >&2; exit 1; }

data="${RECORD_DATA_DIR:-}"
if [[ -z "$data" ]]; then
    data="$(mktemp -d)"
    trap 'rm -rf "$data"' EXIT
    sqlite3 "$data/settings.db" <<'SQL'
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL);
INSERT INTO settings VALUES ('SoundOFFON','string','ON'), ('ArcadeOrNormal','string','Normal'),
  ('FighterChoose','int',0), ('FighterOponent','int',1), ('Background','int',0), ('tutorial','int',1);
SQL
fi

xvfb_pid=""
if [[ -z "${DISPLAY:-}" ]]; then
    display=":$((40 + RANDOM % 50))"
    Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    export DISPLAY="$display"
fi
rm -f "$out"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" SDL_RENDER_DRIVER=software \
    "$binary" --data-dir "$data" --window 1280x720 --quit-after "$seconds" "$@" || true
[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid"

sox -t raw -r 44100 -e signed -b 16 -c 2 "$out" -n stats 2>&1 |
    awk '/Pk lev dB|RMS lev dB|Flat factor|Pk count|Length s/{print}' | head -6
# Full scale: samples at the largest magnitude 16 bits hold (+32767 or -32768).
od -An -v -t d2 -w2 "$out" | awk '$1 >= 32767 || $1 <= -32768 {n++} END{printf "full-scale samples: %d\n", n}'
