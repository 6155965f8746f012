#!/usr/bin/env bash
# Writes every synthesized clip as a WAV into DIR (default /tmp/zanfray-sounds) and prints peak, RMS
# and length of each with sox. Usage: tools/dump_sounds.sh [BUILD_DIR] [DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
dir="${2:-/tmp/zanfray-sounds}"
if [[ ! -x "$build/tests/test_audio" ]]; then
    echo "dump_sounds: build test_audio first (cmake --build $build --target test_audio)" >&2
    exit 1
fi
mkdir -p "$dir"
ZANFRAY_SOUND_DIR="$dir" "$build/tests/test_audio" --gtest_filter='SynthDump.*' >/dev/null
if command -v sox >/dev/null 2>&1; then
    for f in "$dir"/*.wav; do
        sox "$f" -n stats 2>&1 | awk -v f="$(basename "$f")" \
            '/Pk lev dB/{p=$4} /RMS lev dB/{r=$4} /Length s/{l=$3} END{printf "%-24s %8.3f s  peak %6s dB  rms %6s dB\n", f, l, p, r}'
    done
else
    ls -l "$dir"
fi
