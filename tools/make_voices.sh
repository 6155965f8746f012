#!/usr/bin/env bash
# Generates the 45 fighter voice lines into assets/voices/<Name>_{start,win,lose}.ogg.
# Needs espeak-ng and sox with its Ogg Vorbis format (Debian packages espeak-ng, sox, libsox-fmt-base;
# asset generation only, the game never runs them).
# Output: 22050 Hz mono Ogg Vorbis (quality 3, small enough for the web page's download), about -3 dBFS
# peak; the engine reads the length from the Ogg headers and decodes on first use. Closing lines last
# 1-3 s; opening lines 0.8-1.65 s, so both of a match's opening lines together stay under 3.5 s.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets/voices}"

for tool in espeak-ng sox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make_voices: $tool is missing (apt-get install espeak-ng sox)" >&2
        exit 1
    fi
done


# The last step, Ogg Vorbis quality 3; alone it re-encodes a line made as WAV:
#   tools/make_voices.sh --encode in.wav out.ogg
encode() { sox "$1" -C 3 "$2"; }
if [[ "${1:-}" == "--encode" ]]; then
    encode "$2" "$3"
    exit 0
fi

mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | spoken name | espeak voice+variant | pitch 0-99 | words per minute | eq colour | start | win | lose
# The spoken name is spelled the way the synthesizer pronounces it best.
roster=(
"BaxRun|Bax Run|en-us+m3|42|160|warm|Bax Run! Step up!|Bax Run stands tall. Who's next?|No... Bax Run... falls."
"FenZu|Fen Zoo|en-gb+m1|55|175|bright|Fen Zoo! Fight me!|Too fast for you!|Ugh... I'll be back."
"RoxBel|Rox Bell|en-us+f2|60|170|bright|Rox Bell! Let's dance!|Rox Bell never misses!|Argh... not today."
"NiaRo|Nee-ah Roe|en-gb+m4|50|170|mid|Nee-ah Roe! Ready?|Nee-ah Roe wins! Easy!|Oh no... Nee-ah Roe is down."
"VeeBrax|Vee Brax|en-gb-scotland+m7|30|150|warm|Vee Brax! Come on!|Vee Brax crushes all!|Ooh... you got lucky."
"ZorEn|Zorr Enn|en-us+m5|48|165|mid|Zorr Enn! Face me!|Zorr Enn is victorious!|Agh... Zorr Enn yields."
"FenZuIr|Fen Zoo Eer|en-gb-x-rp+m2|58|185|mid|Fen Zoo Eer! Bow down!|Fen Zoo Eer takes the crown!|No... impossible..."
"UrbVex|Urb Vex|en-us+m6|35|155|warm|Urb Vex! Prepare!|Nobody stops Urb Vex!|Ungh... Urb Vex is beaten."
"WilBro|Will Bro|en-029+m4|45|170|mid|Will Bro is here!|Will Bro, champion!|Aw man... I'm done."
"IbbErn|Ib Ern|en-gb-x-gbclan+m1|40|160|warm|Ib Ern! Show me!|Ib Ern wins, as always!|Oof... Ib Ern falls."
"QuaNir|Kwah Neer|en-us-nyc+f4|66|180|bright|Kwah Neer! Let's go!|Kwah Neer, too strong!|Ahh... next time."
"QuaVel|Kwah Vell|en-gb+f3|64|175|bright|Kwah Vell! You're mine!|Kwah Vell shines again!|Oh... Kwah Vell is down."
"EzzBin|Ezz Bin|en-gb-x-gbcwmd+m3|38|150|warm|Ezz Bin! Fight!|Ezz Bin is unstoppable!|Hngh... you win this one."
"XanRue|Zan Roo|en-us+f5|56|170|mid|Zan Roo! Keep up!|Zan Roo reigns supreme!|No... Zan Roo... fades."
"Zebrun|Zeb Run|en-gb-x-rp+m7|18|135|dark|Zeb Run has come!|Zeb Run is eternal!|This... is not... the end."
)

# Per-colour EQ: a voice of its own beyond the synthesizer's pitch and variant.
eq_for() {
    case "$1" in
        warm)   echo "equalizer 180 1.2q +3 equalizer 2800 1.5q +3" ;;
        bright) echo "equalizer 250 1.2q -2 equalizer 3500 1.2q +5" ;;
        mid)    echo "equalizer 1200 1.0q +3 equalizer 3000 1.5q +2" ;;
        dark)   echo "equalizer 120 1.0q +5 equalizer 2500 1.5q +1" ;;
    esac
}

seconds() { sox --i -D "$1"; }

make_line() {
    local file="$1" voice="$2" pitch="$3" speed="$4" colour="$5" text="$6" special="$7"
    local longest="${8:-2.85}" shortest="${9:-1.0}"
    local raw="$work/raw.wav" shaped="$work/shaped.wav" dry="$work/dry.wav"
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -a 160 -g 2 -w "$raw" "$text"

    # Announcer shaping: rumble cut, presence EQ, a firm compressor, a short room.
    # shellcheck disable=SC2046
    sox "$raw" -r 44100 -c 1 "$shaped" \
        gain -8 highpass 90 lowpass 9000 $(eq_for "$colour") \
        compand 0.005,0.15 -70,-70,-50,-32,-30,-16,-15,-9,0,-6 -2 -20 0.02 \
        silence 1 0.02 -42d reverse silence 1 0.05 -42d reverse

    if [[ "$special" == 1 ]]; then
        # The special fighter: pitched down, doubled an octave below, a dark chorus and a long echo.
        sox "$shaped" "$work/low.wav" pitch -1200 vol 0.5
        sox -m "$shaped" "$work/low.wav" "$work/mix.wav" pitch -250
        sox "$work/mix.wav" "$dry" chorus 0.6 0.8 45 0.4 0.3 2 -t echo 0.8 0.7 180 0.25 \
            reverb 40 50 70 100 12 0 pad 0 0.25
    else
        sox "$shaped" "$dry" reverb 18 50 30 100 8 0 pad 0 0.12
    fi

    # Fit to shortest..longest: speed up long lines (tempo keeps the pitch), pad short ones.
    local len
    len="$(seconds "$dry")"
    if awk -v l="$len" -v m="$longest" 'BEGIN { exit !(l > m + 0.05) }'; then
        local factor
        factor="$(awk -v l="$len" -v m="$longest" 'BEGIN { printf "%.3f", l / m }')"
        sox "$dry" "$work/fit.wav" tempo -s "$factor"
        mv "$work/fit.wav" "$dry"
    elif awk -v l="$len" -v m="$shortest" 'BEGIN { exit !(l < m) }'; then
        local pad
        pad="$(awk -v l="$len" -v m="$shortest" 'BEGIN { printf "%.3f", m + 0.05 - l }')"
        sox "$dry" "$work/fit.wav" pad 0 "$pad"
        mv "$work/fit.wav" "$dry"
    fi

    sox "$dry" -b 16 "$work/final.wav" channels 1 rate -v 22050 fade t 0.005 0 0.04 norm -3
    encode "$work/final.wav" "$file"
}


count=0
for row in "${roster[@]}"; do
    IFS='|' read -r name spoken voice pitch speed colour start win lose <<<"$row"
    special=0
    [[ "$name" == "Zebrun" ]] && special=1
    make_line "$out/${name}_start.ogg" "$voice" "$pitch" "$speed" "$colour" "$start" "$special" 1.6 0.8
    make_line "$out/${name}_win.ogg" "$voice" "$pitch" "$speed" "$colour" "$win" "$special"
    make_line "$out/${name}_lose.ogg" "$voice" "$((pitch > 8 ? pitch - 8 : pitch))" "$((speed - 25))" "$colour" "$lose" "$special"
    count=$((count + 3))
done
echo "make_voices: wrote $count lines to $out"
